#pragma once
// "dump screen": the current screen's visible widgets with their texts and states, in the trace.
#include <nlohmann/json.hpp>

namespace game {

nlohmann::json DumpScreen();
// Idempotent; keeps the subjects `dump` already knew.
void RegisterMainScreenScriptCommands();

}  // namespace game
