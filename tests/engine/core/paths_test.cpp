#include "engine/core/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/engine/prefs/prefs_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void MakeAssets(const fs::path& dir) {
  fs::create_directories(dir / "config");
  fs::create_directories(dir / "level");
}

// Where the data is found, for an executable in <tmp>/<exe>: never the current directory.
TEST(AssetRootTest, TheDataIsFoundFromTheExecutableNeverFromTheCurrentFolder) {
  struct Case {
    const char* name;
    const char* env;
    bool buildTree;   // <exe dir>/assets
    bool installed;   // <exe dir>/../share/bulkrun
    bool cwdAssets;   // ./assets of the current folder
    const char* expect;  // relative to the temporary root
  };
  const Case cases[] = {
      {"the environment wins", "dev/assets", true, true, true, "dev/assets"},
      {"a build tree", "", true, true, true, "prefix/bin/assets"},
      {"an install", "", false, true, true, "prefix/share/bulkrun"},
      {"a folder in the current directory is never read", "", false, false, true, "prefix/share/bulkrun"},
  };
  const fs::path cwd = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir root;
    const fs::path exeDir = root / "prefix/bin";
    fs::create_directories(exeDir);
    if (c.buildTree) MakeAssets(exeDir / "assets");
    if (c.installed) MakeAssets(root / "prefix/share/bulkrun");
    fs::create_directories(root / "elsewhere");
    if (c.cwdAssets) MakeAssets(root / "elsewhere/assets");
    fs::current_path(root / "elsewhere");
    const std::string env = *c.env ? (root / c.env).string() : std::string();
    const fs::path found = FindAssetRoot(exeDir, env);
    fs::current_path(cwd);
    EXPECT_EQ(found, root / c.expect);
  }
}

TEST(AssetRootTest, TheTestsThemselvesFindTheShippedTables) {
  // The test executable sits in the build folder, which links the checkout's assets.
  EXPECT_TRUE(fs::exists(FindAssetRoot(ExecutableDir(), "") / "level" / "world_table.json"));
}

}  // namespace
}  // namespace engine
