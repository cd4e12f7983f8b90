#pragma once
// Every asset is read through AssetPath so a phone or web build changes one function.
//
// The assets are found from the executable, never from the current directory: $BULKRUN_ASSETS
// when set (development), else <exe dir>/assets (a build tree, where the build links it to the
// checkout), else <exe dir>/../share/bulkrun (an install).
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Full path of a shipped asset, given its path under assets/.
std::string AssetPath(const std::string& relative);
void SetAssetRoot(const std::string& root);
// Reads a whole shipped text asset; nullopt (and a logged error) when it is missing.
std::optional<std::string> ReadAssetText(const std::string& relative);

// The folder of the running executable (empty if the system does not say).
std::filesystem::path ExecutableDir();
// The chain above, for an executable in exeDir; logs an error when nothing is found.
std::filesystem::path FindAssetRoot(const std::filesystem::path& exeDir, const std::string& fromEnvironment);

}  // namespace engine
