#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/prefs/prefs_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A link planted where the log goes must not carry the game's writes to its target.
TEST(LogFileTest, TheLogIsNeverWrittenThroughALink) {
  test::TempDir dir;
  const fs::path target = dir / "outside.txt";
  test::WriteFile(target, "precious\n");
  fs::create_symlink(target, dir / "bulkrun.log");
  {
    test::LogSpy spy;
    Log::OpenFile((dir / "bulkrun.log").string());
    Log::Info("a line for the log");
    Log::OpenFile("");
    ASSERT_FALSE(spy.Of(LogType::Warning).empty());
    EXPECT_NE(spy.Of(LogType::Warning)[0].find("cannot open log file"), std::string::npos);
  }
  EXPECT_EQ(test::ReadFile(target), "precious\n");

  // A plain file is appended to as before.
  fs::remove(dir / "bulkrun.log");
  Log::OpenFile((dir / "bulkrun.log").string());
  Log::Info("kept");
  Log::OpenFile("");
  EXPECT_NE(test::ReadFile(dir / "bulkrun.log").find("kept"), std::string::npos);
}

}  // namespace
}  // namespace engine
