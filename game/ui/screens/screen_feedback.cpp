/*
 * Reports each requested sound to the trace, then passes it to the player if one is set.
 */
#include "game/ui/screens/screen_feedback.h"

#include <string>

#include "engine/core/trace.h"

namespace game {

void ScreenFeedback::PlaySound(std::string_view key, bool randomPitch, bool oneShot) {
  engine::Trace::Emit("sound", {{"key", std::string(key)}});
  if (playSound) playSound(key, randomPitch, oneShot);
}

}  // namespace game
