#include "game/ui/hud/ui_feedback.h"

#include "engine/core/trace.h"

namespace game {

void UiFeedback::PlaySound(std::string_view key, bool randomPitch, bool oneShot) {
  engine::Trace::Emit("sound", {{"key", key}});
  if (playSound) playSound(key, randomPitch, oneShot);
}

}  // namespace game
