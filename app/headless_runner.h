#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "engine/app/script.h"

namespace app {

// Runs the frame loop with no window, GL or audio device. Returns the process exit code.
int RunHeadless(const AppOptions& options);

// Shared by both runners: log file, trace, seed, the first scene.
bool StartSession(const AppOptions& options, const std::string& dataDir);
void EndSession();

// Every script verb of the game, registered before a script is checked; again is harmless.
void RegisterScriptVerbs();
// The verbs, then the script itself: none (the parse error on stderr) when it does not parse.
std::optional<std::vector<engine::ScriptLine>> LoadScript(const std::string& file);

}  // namespace app
