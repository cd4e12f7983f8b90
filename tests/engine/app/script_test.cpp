/*
 * Tests the text scripts that play back input: ParseScript turns lines such as "at 1 up" into
 * timed commands or an error, and ScriptPlayer runs the ones that are due on each Tick. The
 * commands feed Input, whose touches and events show up when the engine runs a frame, so a test
 * ticks the player before that frame. The last test drives Input directly, without a script.
 */
#include "engine/app/script.h"

#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

TEST(ScriptParse, ReportsTheFileAndLineOfTheFirstBadLine) {
  struct Case {
    const char* text;
    const char* error;  // empty: parses
  };
  const Case kCases[] = {
      {"# only a comment\n\nat 1 down 10 20   # trailing comment\nat 1.5 up\n", ""},
      {"at 2 drag -120 0 over 0.3\nat 2.5 drag 5 5\nat 3 tilt 0.2 0 0\nat 9 quit\n", ""},
      {"at 1 down 10\n", "s.txt:1: down: expected <x> <y>"},
      {"at 1 up\nat x up\n", "s.txt:2: bad time 'x'"},
      {"at 1 up\nat 0.5 up\n", "s.txt:2: time 0.5 is earlier than the line before"},
      {"\n\nat 1 fly\n", "s.txt:3: unknown command 'fly'"},
      {"down 1 2\n", "s.txt:1: expected 'at <seconds> <command> ...'"},
      {"at 1 drag 1 2 during 3\n", "s.txt:1: drag: expected <dx> <dy> [over <seconds>]"},
      {"at 1 tap 1 nan\n", "s.txt:1: tap: not a number: nan (expected <x> <y>)"},
      {"at -1 back\n", "s.txt:1: bad time '-1'"},
      {"at 1 back now\n", "s.txt:1: back: takes no arguments"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto r = ParseScript(c.text, "s.txt");
    EXPECT_EQ(r.error, c.error);
    // A text that parses must also yield commands; otherwise a parser that dropped every line
    // would pass.
    if (r.Ok()) {
      EXPECT_FALSE(r.lines.empty());
    }
  }
}

TEST(ScriptParse, NumbersArePlainDecimalsOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // The whole text has to be one finite number: spaces, a lone sign, hex and trailing letters are
  // refused, and so is 1e999, which does not fit in a double.
  const Case kCases[] = {
      {"12", 12.0},     {"+1.5", 1.5},     {"-0.25", -0.25}, {".5", 0.5},      {"2e3", 2000.0},
      {"-1E-2", -0.01}, {"", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"0x10", std::nullopt},
      {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt}, {"1.5x", std::nullopt},
      {"+", std::nullopt}, {"-", std::nullopt},   {"e5", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ScriptCommands::Number(c.text), c.value);
  }
}

TEST(ScriptParse, LaterSystemsAddVerbs) {
  int ran = 0;
  // The first function checks the arguments while parsing, the second runs the command. The list
  // holds only what follows the verb, so for "ping 3" a[0] is "3".
  ScriptCommands::Register(
      "ping", "ping <n>", [](const std::vector<std::string>& a) { return ScriptCommands::ExpectNumbers(a, 1, "<n>"); },
      [&ran](const std::vector<std::string>& a) { ran += std::stoi(a[0]); });
  auto r = ParseScript("at 0 ping 3\n", "p");
  ASSERT_TRUE(r.Ok()) << r.error;
  ScriptPlayer player(r.lines);
  // A command is due when its time is reached, not just passed, so the line at 0 runs on a tick at
  // 0.
  player.Tick(0.0);
  EXPECT_EQ(ran, 3);
  EXPECT_TRUE(player.Finished());
}

class ScriptPlay : public testing_support::EngineTest {};

TEST_F(ScriptPlay, DragSpreadsItsDeltaOverTheFramesAndLiftsTheFinger) {
  Input::SetScreenSize({1080.f, 1920.f});
  auto r = ParseScript("at 0.5 drag -120 0 over 0.25\n", "d");
  ASSERT_TRUE(r.Ok());
  ScriptPlayer player(r.lines);
  glm::vec2 total{0.f};
  int downs = 0, ups = 0;
  auto dragSub = TouchInput::OnDrag.Subscribe([&](glm::vec2 d) { total += d; });
  auto downSub = TouchInput::OnFingerDown.Subscribe([&](int, glm::vec2) { ++downs; });
  auto upSub = TouchInput::OnFingerUp.Subscribe([&](int, glm::vec2) { ++ups; });
  // 90 frames make 1.5 seconds, twice the 0.75 at which the drag ends, so there is time for the
  // finger to lift.
  for (int i = 0; i < 90; ++i) {
    // The player gets the time the coming frame will have, as GameTime still holds that of the
    // last one. The drag covers about 15 frames, or roughly -8 units in each; only the sum is
    // checked.
    player.Tick(Time::GameTime() + 1.0 / 60.0);
    Engine::Instance().Frame(1.f / 60.f);
  }
  EXPECT_NEAR(total.x, -120.f, 1e-3f);
  EXPECT_NEAR(total.y, 0.f, 1e-3f);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_TRUE(player.Finished());
}

TEST_F(ScriptPlay, TapIsSeenBeginningThenEnding) {
  Input::SetScreenSize({1080.f, 1920.f});
  auto r = ParseScript("at 0 tap 100 1800\n", "t");
  ScriptPlayer player(r.lines);
  player.Tick(1.0 / 60.0);
  Engine::Instance().Frame(1.f / 60.f);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // 1920 - 1800 = 120: Input measures y from the bottom of the screen.
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100.f, 120.f));  // script y is from the top
  // No second Tick is needed: the tap's release follows by itself one frame later, and the ended
  // touch is listed for that frame only.
  Engine::Instance().Frame(1.f / 60.f);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Engine::Instance().Frame(1.f / 60.f);
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(ScriptPlay, SingleTouchModeIgnoresTheSecondFinger) {
  Input::SetMultiTouchEnabled(false);
  Input::FingerDown(0, {10, 10});
  Input::FingerDown(1, {20, 20});
  Engine::Instance().Frame(1.f / 60.f);
  EXPECT_EQ(Input::TouchCount(), 1);
  Input::PressBack();
  Engine::Instance().Frame(1.f / 60.f);
  EXPECT_TRUE(Input::BackPressed());
  // A back press lasts for one frame, so the next one must not see it again.
  Engine::Instance().Frame(1.f / 60.f);
  EXPECT_FALSE(Input::BackPressed());
}

}  // namespace
}  // namespace engine
