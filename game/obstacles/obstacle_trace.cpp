/*
 * Writes obstacle outcomes and the hero's power and rage to the trace. With tracing off the power
 * and rage still change, and only the records are dropped.
 */
#include "game/obstacles/obstacle_trace.h"

#include <nlohmann/json.hpp>

#include "engine/core/trace.h"
#include "game/level/level_data.h"

namespace game {

namespace {
void TraceBars(const LevelData& level) {
  if (engine::Trace::Enabled())  // a payload costs allocations a run without a trace need not pay
    engine::Trace::Emit("bars", {{"power", level.CurrentPower}, {"rage", level.CurrentRage}});
}
}  // namespace

void TraceObstacle(ObstacleType type, std::string_view outcome, FailState fail) {
  if (!engine::Trace::Enabled()) return;
  nlohmann::json f = {{"type", Name(type)}, {"outcome", outcome}};
  if (fail != FailState::None) f["failState"] = Name(fail);
  engine::Trace::Emit("obstacle", std::move(f));
}

void AddPowerTraced(LevelData& level, float amount) {
  // The amount is added before tracing, so the record holds the resulting bars.
  level.AddPower(amount);
  TraceBars(level);
}

void AddRageTraced(LevelData& level, float amount) {
  level.AddRage(amount);
  TraceBars(level);
}

}  // namespace game
