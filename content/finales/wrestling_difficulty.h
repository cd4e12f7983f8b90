#pragma once
// The arm-wrestling opponent's ways to play, by the hero's power: the scene's difConfig.
#include <vector>

#include "game/finales/wrestling_game.h"

namespace content {

// Easy for a weak hero, fair for a strong one (whose opponent is the biggest): tapping about six
// times a second wins at every step; at half power and above slow tapping loses.
std::vector<game::WrestlingGame::DifficultyConfigs> WrestlingDifficulty();

}  // namespace content
