#pragma once
// The music toggle of the settings popup.
#include "game/services/sound_manager.h"
#include "game/services/toggle_icon.h"

namespace game {

class MusicController : public ToggleIcon {
 public:
  void MusicChangeClicked();

 protected:
  bool IsOn() const override { return SoundManager::IsMusicOn(); }
  void Clicked() override { MusicChangeClicked(); }
};

}  // namespace game
