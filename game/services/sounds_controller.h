#pragma once
// The sound toggle of the settings popup.
#include "game/services/sound_manager.h"
#include "game/services/toggle_icon.h"

namespace game {

class SoundsController : public ToggleIcon {
 public:
  // Flips sound, then flips music on its own: switches that differ stay different.
  void SoundChangeClicked();

 protected:
  bool IsOn() const override { return SoundManager::IsSoundOn(); }
  void Clicked() override { SoundChangeClicked(); }
};

}  // namespace game
