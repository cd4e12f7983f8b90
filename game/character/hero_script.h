#pragma once
// Headless script verbs of the hero: `at <s> dump hero` writes a "hero" trace line with position,
// lateral offset, speed, state, the power progress shown and scale. Other subjects of `dump` are
// passed on to whatever registered the verb before. Call once before scripts are parsed.
#include <nlohmann/json.hpp>

namespace game {

void RegisterHeroScriptCommands();
// The fields of the dump ({"present": false} without a hero).
nlohmann::json DumpHero();

}  // namespace game
