#pragma once
// Sounds and haptics the interface asks for, through the scene's sound manager and the haptics
// switch. The trace reports every sound a player would hear, with or without a manager.
#include <string_view>

#include "engine/haptics/haptics.h"

namespace game {

class UiFeedback {
 public:
  static void PlaySound(std::string_view key, bool mainClip = true, bool isChop = false);
  static void PlayButtonClick() { PlaySound("PM_Click", true, false); }
  static void PlayVibro(engine::HapticPattern pattern);
};

}  // namespace game
