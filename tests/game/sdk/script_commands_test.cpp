/*
 * Checks the script verbs in two stages: parsing, which must accept or refuse a line before any
 * scene exists, and running, which uses whatever handler is bound at that moment. Both groups of
 * verbs are registered during set-up, because the parser can judge only lines whose verb it knows.
 * Parsed lines are run directly, without waiting for their start time.
 */
#include "game/sdk/script_commands.h"

#include "engine/app/script.h"
#include "engine/ui/ui_script.h"
#include "game/ui/screens/main_screen_script.h"
#include "tests/game/game_fixture.h"

namespace {

class ScriptCommandsTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::ui::RegisterUiScriptCommands();
    game::RegisterScriptCommands();
  }
};

// A script is checked as the run starts, long before the main screen or the hero exist: every
// subject the game dumps must already pass, and a wrong one must be named with the right verb.
TEST_F(ScriptCommandsTest, EveryDumpSubjectIsKnownBeforeTheScenesAreBuilt) {
  struct Case {
    const char* line;
    const char* error;  // empty: the line passes
  };
  // Each error opens with the name given to ParseScript and the line number, hence f:1. The keys
  // lines try both ends of the range 0 to 3, a fraction, and 1e300, which is far too large for an
  // int and must be refused as well.
  const Case kCases[] = {
      {"at 1 dump screen", ""},
      {"at 1 dump hero", ""},
      {"at 1 dump level", ""},
      {"at 1 dump ui", ""},
      {"at 1 dump routines", ""},
      {"at 1 dump counts", ""},
      {"at 1 dump scren", "f:1: dump: unknown subject 'scren'; expected 'dump <subject>' with one of: "},
      {"at 1 dump", "f:1: dump: no subject; expected 'dump <subject>'"},
      {"at 1 dump screen hero", "f:1: dump: one subject only; expected 'dump <subject>'"},
      {"at 1 ad * sometimes", "f:1: ad: unknown advert mode 'sometimes'"},
      {"at 1 dump wallet", ""},
      {"at 1 keys 0", ""},
      {"at 1 keys 3", ""},
      {"at 1 keys 4", "f:1: keys: expected: keys <0..3>"},
      {"at 1 keys -1", "f:1: keys: expected: keys <0..3>"},
      {"at 1 keys 1.5", "f:1: keys: expected: keys <0..3>"},
      {"at 1 keys 1e300", "f:1: keys: expected: keys <0..3>"},
      {"at 1 keys", "f:1: keys: expected: keys <0..3>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const engine::ScriptParseResult parsed = engine::ParseScript(c.line, "f");
    if (*c.error == '\0') {
      EXPECT_TRUE(parsed.Ok()) << parsed.error;
    } else {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix; the expected text may leave out the list that follows.
      EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
    }
  }
  // A made-up subject makes the parser list the ones it knows, and the loop looks for each
  // expected name in that message.
  const std::string listed = engine::ParseScript("at 1 dump x", "f").error;
  for (const char* subject : {"counts", "hero", "level", "routines", "screen", "ui", "wallet"})
    EXPECT_NE(listed.find(subject), std::string::npos) << subject << " missing from: " << listed;
}

TEST_F(ScriptCommandsTest, ADumpRunsWhateverIsBoundWhenItsTimeComes) {
  const engine::ScriptParseResult parsed = engine::ParseScript("at 1 dump screen", "f");
  ASSERT_TRUE(parsed.Ok()) << parsed.error;
  const auto* dump = engine::ScriptCommands::Find("dump");
  ASSERT_NE(dump, nullptr);

  // An empty handler leaves the subject known but unserved, so running it must give a warning and
  // no trace.
  engine::ScriptCommands::BindDump("screen", {});
  dump->run(parsed.lines[0].args);
  EXPECT_TRUE(Traced("screen").empty());
  EXPECT_EQ(CountLogs(engine::LogType::Warning), 1) << "an unserved dump says so";

  game::RegisterMainScreenScriptCommands();
  // The same parsed line now produces output, which shows that the handler is looked up at run
  // time and not stored while parsing.
  dump->run(parsed.lines[0].args);
  ASSERT_EQ(Traced("screen").size(), 1u);
  EXPECT_EQ(Traced("screen")[0]["popup"], "None");
}

}  // namespace
