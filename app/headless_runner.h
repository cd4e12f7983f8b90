#pragma once
#include "app/app_options.h"

namespace app {

// Runs the frame loop with no window, GL or audio device. Returns the process exit code.
int RunHeadless(const AppOptions& options);

// Shared by both runners: log file, trace, seed, the first scene.
bool StartSession(const AppOptions& options, const std::string& dataDir);
void EndSession();

}  // namespace app
