#include "engine/core/paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {
std::string& Root() {
  static std::string root;
  if (root.empty()) {
    if (const char* env = std::getenv("BULKRUN_ASSETS")) {
      root = env;
    } else if (std::filesystem::exists("assets")) {
      root = "assets";
    } else {
      root = std::string(BULKRUN_SOURCE_DIR) + "/assets";
    }
  }
  return root;
}
}  // namespace

void SetAssetRoot(const std::string& root) { Root() = root; }

std::string AssetPath(const std::string& relative) { return Root() + "/" + relative; }

std::optional<std::string> ReadAssetText(const std::string& relative) {
  if (relative.find("..") != std::string::npos) {
    Log::Error("Assets: refused path outside the asset folder - " + relative);
    return std::nullopt;
  }
  std::ifstream in(AssetPath(relative), std::ios::binary);
  if (!in) {
    Log::Error("Assets: missing file " + AssetPath(relative));
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace engine
