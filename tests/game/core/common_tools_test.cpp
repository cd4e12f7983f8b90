/*
 * Checks the screen box computed for the native advert and the call that shows it. The size and
 * position come from pure functions of the screen size, while opening the advert keeps the box
 * from its first use.
 */
#include "game/core/common_tools.h"

#include "engine/input/input.h"
#include "tests/game/game_fixture.h"

namespace {

using game::CommonTools;

class CommonToolsTest : public game_testing::GameTest {};

TEST_F(CommonToolsTest, NativeAdvertBox) {
  struct Case {
    glm::ivec2 screen, size, pos;
  };
  // The box is centred across the screen, rounding down: (1080 - 972) / 2 is 54, and (1085 - 972)
  // / 2 is 56.
  const Case kCases[] = {
      {{1080, 1920}, {972, 544}, {54, 1049}},
      {{720, 1280}, {648, 362}, {36, 700}},
      {{1085, 1925}, {972, 544}, {56, 1054}},  // integer divisions drop the odd pixels
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    const glm::ivec2 size = CommonTools::NativeSizeFor(c.screen);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(CommonTools::NativePosFor(c.screen, size), c.pos);
  }
}

TEST_F(CommonToolsTest, OpensLoadMsgInTheBoxOfTheFirstScreenSize) {
  engine::Input::SetScreenSize({1080.f, 1920.f});
  CommonTools::OpenNativeAd();
  EXPECT_TRUE(Logged(engine::LogType::Log, "打开信息流,宽：972高544X坐标54Y坐标1049"));
  // Recomputing here would give 36, 700, 648, 362, as in the table above.
  engine::Input::SetScreenSize({720.f, 1280.f});
  CommonTools::OpenNativeAd();
  const auto shows = Traced("ad_show");
  ASSERT_EQ(shows.size(), 2u);
  for (const auto& s : shows) {
    EXPECT_EQ(s["placement"], "load_msg");
    EXPECT_EQ(s["rect"], (nlohmann::json{54, 1049, 972, 544})) << "not recomputed after a resolution change";
  }
  EXPECT_TRUE(game::ADManager::Instance().IsShown("load_msg"));
}

}  // namespace
