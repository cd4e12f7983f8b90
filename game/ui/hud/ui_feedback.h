#pragma once
// Sounds and haptics the interface asks for. The sound manager plugs its player in through
// playSound; until it does, the trace still reports every sound a player would hear.
#include <functional>
#include <string_view>

#include "engine/haptics/haptics.h"

namespace game {

class UiFeedback {
 public:
  // key, randomPitch, oneShot
  static inline std::function<void(std::string_view, bool, bool)> playSound;

  static void PlaySound(std::string_view key, bool randomPitch = true, bool oneShot = false);
  static void PlayButtonClick() { PlaySound("PM_Click", true, false); }
  static void PlayVibro(engine::HapticPattern pattern) { engine::Haptics::Play(pattern); }
};

}  // namespace game
