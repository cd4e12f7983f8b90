/*
 * Checks how ParseOptions answers command lines about autoplay, recording, reports and the clock.
 * Parse runs it with captured output and hands back the exit code, the printed text and the filled
 * options. An empty code means the program may go on; a refusal carries code 2 and a message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_options.h"

namespace app {
namespace {

struct Parsed {
  std::optional<int> code;
  std::string err;
  AppOptions options;
};

Parsed Parse(std::vector<std::string> args) {
  // The program name goes in before the pointers are taken, since inserting moves the strings. The
  // pointers lead into args, which must outlive the ParseOptions call.
  args.insert(args.begin(), "bulkrun");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  Parsed p;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  p.code = ParseOptions(static_cast<int>(argv.size()), argv.data(), p.options);
  // Both streams are joined, so a test finds a message whichever one it was printed to.
  p.err = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
  return p;
}

TEST(AutoplayOptions, BadCombinationsStopWithAReasonAndCode2) {
  const std::string script = std::string(BULKRUN_SOURCE_DIR) + "/tests/data/start_only.script";
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case kCases[] = {
      {{"--headless", "--levels", "3"}, "add --autoplay"},
      {{"--headless", "--autoplay", "--levels", "0"}, "--levels"},
      {{"--headless", "--autoplay", "--levels", "many"}, "--levels"},
      {{"--headless", "--report", "r.md"}, "add --autoplay"},
      {{"--headless", "--autoplay", "--script", script}, "use one of them"},
      {{"--headless", "--record", "r.script"}, "its own record"},
      {{"--clock", "1700000000"}, "add --headless"},
      {{"--headless", "--clock", "-5"}, "--clock"},
      {{"--headless", "--autoplay", "--report", "/no/such/folder/r.md"}, "--report: cannot write"},
      {{"--headless", "--autoplay", "--record", "/no/such/folder/r.script"}, "--record: cannot write"},
  };
  for (const Case& c : kCases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    // Names the failing command line, as all cases share the same assertions.
    SCOPED_TRACE(line);
    const Parsed p = Parse(c.args);
    // Stops the test before an empty code would be dereferenced.
    ASSERT_TRUE(p.code);
    EXPECT_EQ(*p.code, 2);
    EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
  }
}

TEST(AutoplayOptions, AGoodAutoplayRunKeepsItsSettingsAndLeavesNoProbeFileBehind) {
  const std::string dir = testing::TempDir();
  const std::string record = dir + "/autoplay_options_record.script";
  // Clears a leftover from an earlier run, so the last check speaks only of this parse.
  std::filesystem::remove(record);
  const Parsed p = Parse({"--headless", "--autoplay", "--levels", "8", "--record", record, "--clock", "1700000000"});
  EXPECT_FALSE(p.code) << p.err;
  EXPECT_TRUE(p.options.autoplay);
  EXPECT_EQ(p.options.levels, 8);
  EXPECT_EQ(p.options.recordFile, record);
  ASSERT_TRUE(p.options.clock);
  EXPECT_EQ(*p.options.clock, 1700000000);
  // The record path was accepted, yet parsing alone must leave no file there.
  EXPECT_FALSE(std::filesystem::exists(record));
}

}  // namespace
}  // namespace app
