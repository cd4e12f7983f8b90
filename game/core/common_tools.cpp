/*
 * Works out a box for the native advert from the screen size, keeps it in two statics and has
 * ADManager open the advert there.
 */
#include "game/core/common_tools.h"

#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/sdk/channel_sdk.h"

namespace game {

glm::ivec2 CommonTools::nativeSize{0, 0};
glm::ivec2 CommonTools::nativePos{0, 0};

glm::ivec2 CommonTools::NativeSizeFor(glm::ivec2 screen) {
  // Divides before multiplying, so the width is a multiple of 9: a 1080 x 1920 screen gives 108 *
  // 9 = 972, and a height of 544.
  const int width = (screen.x / 10) * 9;
  const int height = static_cast<int>(static_cast<float>(width) * 0.56f);
  return {width, height};
}

glm::ivec2 CommonTools::NativePosFor(glm::ivec2 screen, glm::ivec2 size) {
  const int x = static_cast<int>(static_cast<float>(screen.x - size.x) * 0.5f);
  // For that screen, 1920 - 192 * 1.7 - 544 = 1049.6, cut to 1049; x is 54.
  const int y = static_cast<int>(static_cast<float>(screen.y) - static_cast<float>(screen.y / 10) * 1.7f -
                                 static_cast<float>(size.y));
  return {x, y};
}

void CommonTools::OpenNativeAd() {
  // Computed once: a later resolution change keeps the first box.
  const glm::ivec2 screen(engine::Input::ScreenSize());
  // Zero means not computed yet. Size comes first because the position depends on it.
  if (nativeSize == glm::ivec2(0)) nativeSize = NativeSizeFor(screen);
  if (nativePos == glm::ivec2(0)) nativePos = NativePosFor(screen, nativeSize);
  ADManager::Instance().OpenYsAd("load_msg", nativeSize.x, nativeSize.y, nativePos.x, nativePos.y);
  engine::Log::Info("打开信息流,宽：" + std::to_string(nativeSize.x) + "高" + std::to_string(nativeSize.y) + "X坐标" +
                    std::to_string(nativePos.x) + "Y坐标" + std::to_string(nativePos.y));
}

void CommonTools::ResetForTests() {
  nativeSize = glm::ivec2(0);
  nativePos = glm::ivec2(0);
}

}  // namespace game
