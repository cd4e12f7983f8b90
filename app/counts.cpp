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
  using engine::ScriptCommands;
  ScriptCommands::Command previous;
  if (const ScriptCommands::Command* old = ScriptCommands::Find("dump")) {
    if (old->validate && !old->validate({"counts"})) return;
    previous = *old;
  }
  const std::string usage = previous.usage.empty() ? "dump counts" : previous.usage + " | dump counts";
  ScriptCommands::Register(
      "dump", usage,
      [previous](const std::vector<std::string>& args) -> std::optional<std::string> {
        if (args.size() == 1 && args[0] == "counts") return std::nullopt;
        if (previous.validate) return previous.validate(args);
        return std::string("expected 'dump counts'");
      },
      [previous](const std::vector<std::string>& args) {
        if (args.size() == 1 && args[0] == "counts") {
          engine::Trace::Emit("counts", LiveCounts());
        } else if (previous.run) {
          previous.run(args);
        }
      });
}

}  // namespace app
