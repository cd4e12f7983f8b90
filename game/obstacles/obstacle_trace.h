#pragma once
// The trace lines of what obstacles do, written where they do it: the outcome of a meeting and the
// bars after an obstacle changed one.
#include <string_view>

#include "game/obstacles/obstacle_types.h"

namespace game {

class LevelData;

// {"event":"obstacle","type":...,"outcome":...} and, for a failure, the fail state.
void TraceObstacle(ObstacleType type, std::string_view outcome, FailState fail = FailState::None);

// Adds to a bar of the level record, then reports both bars: {"event":"bars","power":...,"rage":...}.
void AddPowerTraced(LevelData& level, float amount);
void AddRageTraced(LevelData& level, float amount);

}  // namespace game
