#pragma once
// The one request the finale screens make of their games, reported to the trace as it is made.
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace game {

// game: "Armwrestling", "Bonus" or "Boss"; state: "PrepareToStart" or "NotStarted".
void TraceFinaleGameState(std::string_view game, std::string_view state);

// Hands `state` to the Game component under `root` (the screen's game object). A missing game is
// only worth a warning when the screen opens: every screen is hidden once at start-up.
template <class Game, class State>
void SetFinaleGameState(engine::GameObject* root, std::string_view screen, State state, bool opening) {
  Game* game = root ? root->GetComponentInChildren<Game>(true) : nullptr;
  if (!game) {
    if (!opening) return;
    engine::Log::Warning(std::string(screen) +
                         ": no finale game under bonusRoot; the bout cannot run. Build the screen's game widgets.");
    return;
  }
  game->SetGameState(state);
}

}  // namespace game
