#pragma once
// The one request the finale screens make of their games, reported to the trace as it is made.
#include <string_view>

namespace game {

// game: "Armwrestling", "Bonus" or "Boss"; state: "PrepareToStart" or "NotStarted".
void TraceFinaleGameState(std::string_view game, std::string_view state);

}  // namespace game
