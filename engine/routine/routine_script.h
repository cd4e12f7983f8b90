#pragma once
// `dump routines`: writes the running routines to the trace, one entry each with its name, the
// function that started it, its owner (object path and component) and what it waits on.
#include <nlohmann/json.hpp>

namespace engine {

nlohmann::json DumpRoutines();

// Adds "routines" to the shared `dump` verb, keeping the subjects registered before. Call before a
// script is parsed and after any system that replaces the verb outright.
void RegisterRoutineScriptCommands();

}  // namespace engine
