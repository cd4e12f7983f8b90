/*
 * Keeps the vibration switch in the player store and lets haptics through only while it is on; the
 * overload that takes a name ends in the one that takes a pattern, so both obey the switch.
 */
#include "game/services/vibro_controller.h"

#include <string>

#include "engine/core/log.h"
#include "game/player_data/persisted_keys.h"
#include "game/services/sound_manager.h"

namespace game {

bool VibroController::IsVibroOn() { return Get(Keys::IsVibroOn) != 0; }

void VibroController::SetIsVibroOn(bool value) {
  Set(Keys::IsVibroOn, value ? 1 : 0);
  OnVibroOn.Raise(value);
}

void VibroController::PlayVibro(engine::HapticPattern type) {
  if (IsVibroOn()) engine::Haptics::Play(type);
}

void VibroController::PlayVibro(std::string_view pattern) {
  // The name is looked up before the switch is read, so an unknown one is logged even while
  // vibration is off.
  if (auto type = engine::HapticFromName(pattern)) {
    PlayVibro(*type);
    return;
  }
  engine::Log::Warning("VibroController: no haptic pattern named '" + std::string(pattern) +
                       "'; use selection, success, warning, failure, light, medium, heavy, rigid or soft");
}

void VibroController::OnVibroChangeClick() {
  if (SoundManager* m = SoundManager::Instance()) m->PlayButtonClick();
  SetIsVibroOn(!IsVibroOn());
  Refresh();
}

}  // namespace game
