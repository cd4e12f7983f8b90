/*
 * Flips the stored sound and music switches on a click, then redraws the icon from sound alone.
 */
#include "game/services/sounds_controller.h"

namespace game {

void SoundsController::SoundChangeClicked() {
  SoundManager::SetIsSoundOn(!SoundManager::IsSoundOn());
  SoundManager::SetIsMusicOn(!SoundManager::IsMusicOn());
  if (SoundManager* m = SoundManager::Instance()) m->PlayButtonClick();
  Refresh();
}

}  // namespace game
