/*
 * Passes the interface's sound and haptic requests on to their services, tracing each sound before
 * the manager is looked up so that a missing manager does not hide it.
 */
#include "game/ui/hud/ui_feedback.h"

#include "engine/core/trace.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

namespace game {

void UiFeedback::PlaySound(std::string_view key, bool mainClip, bool isChop) {
  engine::Trace::Emit("sound", {{"key", key}});
  if (auto* sounds = SoundManager::Instance()) sounds->PlaySound(key, mainClip, isChop);
}

void UiFeedback::PlayVibro(engine::HapticPattern pattern) { VibroController::PlayVibro(pattern); }

}  // namespace game
