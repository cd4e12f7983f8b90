#include "engine/core/paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A folder counts as the assets when it holds the game's tables, so a stray empty folder of the
// same name is passed over.
bool LooksLikeAssets(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "config", ec) && fs::is_directory(dir / "level", ec);
}

std::string& Stored() {
  static std::string root;
  return root;
}

// Looked up on first use unless a platform set it first (the web packs its data at a fixed place).
std::string& Root() {
  std::string& root = Stored();
  if (root.empty()) {
    const char* env = std::getenv("BULKRUN_ASSETS");
    root = FindAssetRoot(ExecutableDir(), env ? env : "").string();
  }
  return root;
}

}  // namespace

fs::path ExecutableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

fs::path FindAssetRoot(const fs::path& exeDir, const std::string& fromEnvironment) {
  if (!fromEnvironment.empty()) return fromEnvironment;
  const fs::path candidates[] = {
      exeDir / "assets",                           // a build tree: a link to the checkout's assets
      exeDir.parent_path() / "share" / "bulkrun",  // an install: bin/bulkrun beside share/bulkrun
  };
  for (const fs::path& dir : candidates) {
    if (!exeDir.empty() && LooksLikeAssets(dir)) return dir;
  }
  const fs::path fallback = exeDir.empty() ? fs::path("share/bulkrun") : candidates[1];
  Log::Error("Assets: no game data beside the executable (looked in " + candidates[0].string() + " and " +
             candidates[1].string() + "); set BULKRUN_ASSETS to the assets folder");
  return fallback;
}

void SetAssetRoot(const std::string& root) { Stored() = root; }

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
