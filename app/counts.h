#pragma once
// How much the running game holds: what a level must give back when it ends.
#include <nlohmann/json.hpp>

namespace app {

// objects, components, bodies, static colliders, joints, sounds playing, routines, tweens.
nlohmann::json LiveCounts();
// Registers "dump counts" on the shared dump verb, keeping every subject registered before it.
void RegisterCountsScriptCommand();

}  // namespace app
