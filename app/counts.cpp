/*
 * Gathers the engine's live counts into one JSON object and puts it on the trace when a script
 * dumps "counts". The registered command calls LiveCounts at each dump, so two dumps in one script
 * can be compared to see what a level left behind.
 */
#include "app/counts.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/app/script.h"
#include "engine/audio/audio.h"
#include "engine/core/trace.h"
#include "engine/physics/physics.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"

namespace app {

nlohmann::json LiveCounts() {
  const engine::World& world = engine::World::Instance();
  const engine::Physics::Stats physics = engine::Physics::GetStats();
  return {{"objects", world.ObjectCount()},
          {"components", world.LiveComponentCount()},
          {"bodies", physics.bodies},
          {"staticColliders", physics.staticObjects},
          {"joints", physics.joints},
          {"soundSources", engine::Audio::PlayingCount()},
          {"routines", engine::RoutineScheduler::Instance().RunningCount()},
          {"tweens", engine::Tween::ActiveCount()}};
}

void RegisterCountsScriptCommand() {
  // The figures are read when the command runs, not when it is registered; its arguments are
  // ignored.
  engine::ScriptCommands::BindDump("counts", [](const std::vector<std::string>&) { engine::Trace::Emit("counts", LiveCounts()); });
}

}  // namespace app
