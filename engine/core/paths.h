#pragma once
// Every asset is read through AssetPath so a phone or web build changes one function.
#include <optional>
#include <string>

namespace engine {

// Full path of a shipped asset, given its path under assets/.
std::string AssetPath(const std::string& relative);
void SetAssetRoot(const std::string& root);
// Reads a whole shipped text asset; nullopt (and a logged error) when it is missing.
std::optional<std::string> ReadAssetText(const std::string& relative);

}  // namespace engine
