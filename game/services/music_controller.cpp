/*
 * Flips the stored music setting, plays the click, then refreshes the icon.
 */
#include "game/services/music_controller.h"

namespace game {

void MusicController::MusicChangeClicked() {
  SoundManager::SetIsMusicOn(!SoundManager::IsMusicOn());
  if (SoundManager* m = SoundManager::Instance()) m->PlayButtonClick();
  Refresh();
}

}  // namespace game
