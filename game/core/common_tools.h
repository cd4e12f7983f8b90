#pragma once
#include <glm/vec2.hpp>

namespace game {

// The native advert's box on screen.
class CommonTools {
 public:
  // Opens "load_msg" in the box computed from the screen size at the first use.
  static void OpenNativeAd();

  // Cached after the first use; zero until then.
  static glm::ivec2 nativeSize;
  static glm::ivec2 nativePos;

  static glm::ivec2 NativeSizeFor(glm::ivec2 screen);
  static glm::ivec2 NativePosFor(glm::ivec2 screen, glm::ivec2 size);
  static void ResetForTests();
};

}  // namespace game
