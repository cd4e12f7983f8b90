/*
 * Emits a finale_game trace event with the game's name and its state, provided tracing is on.
 */
#include "game/ui/screens/finale_game_state.h"

#include <string>

#include "engine/core/trace.h"

namespace game {

void TraceFinaleGameState(std::string_view game, std::string_view state) {
  if (engine::Trace::Enabled()) engine::Trace::Emit("finale_game", {{"game", std::string(game)}, {"state", std::string(state)}});
}

}  // namespace game
