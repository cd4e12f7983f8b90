#pragma once
// Sounds the end screens ask for. The sound manager plugs its player in through playSound; until
// it does, the trace still reports every sound a player would hear.
#include <functional>
#include <string_view>

namespace game {

class ScreenFeedback {
 public:
  // key, randomPitch, oneShot
  static inline std::function<void(std::string_view, bool, bool)> playSound;

  static void PlaySound(std::string_view key, bool randomPitch = false, bool oneShot = true);
  static void PlayButtonClick() { PlaySound("PM_Click", true, false); }
};

}  // namespace game
