/*
 * Checks the failure screen: which explanation panel it shows for the last recorded reason, and
 * how its restart button reloads the same level. The reason is set through a static call and
 * outlives a visit to the screen, so the order of steps matters.
 */
#include "game/ui/screens/level_failed_screen.h"

#include <gtest/gtest.h>

#include "game/core/extension_methods.h"
#include "tests/game/ui/screens/end_screens_fixture.h"

namespace end_screens_testing {
namespace {

// A simulated advert runs this long in the test runner.
constexpr double kAdSeconds = 3.5;

class FailedTest : public EndScreensTest {
 protected:
  LevelFailedScreen& Screen() { return *screens.failed; }
  // Which explanation panels are up: Fall, NoPower, WrongChoose.
  std::vector<bool> Panels() {
    // The order matches the expected lists in the cases: jumper for Fall, power for NoPower,
    // button for WrongChoose.
    return {Shown(Screen().jumper.Get()), Shown(Screen().power.Get()), Shown(Screen().button.Get())};
  }
};

TEST_F(FailedTest, ShowsThePanelOfTheLatestReasonAndKeepsAnOldOne) {
  Build(2);
  struct Case {
    const char* name;
    bool set;  // the failure sets a reason
    FailState reason;
    std::vector<bool> panels;
  };
  // The rows depend on their order: the fourth sets nothing and expects the NoPower panel left by
  // the third, and the first needs a reason not yet set.
  const Case kCases[] = {
      {"never set: no panel", false, FailState::None, {false, false, false}},
      {"fell off", true, FailState::Fall, {true, false, false}},
      {"too weak", true, FailState::NoPower, {false, true, false}},
      {"a failure that sets nothing explains itself with the previous reason", false, FailState::None,
       {false, true, false}},
      {"wrong door", true, FailState::WrongChoose, {false, false, true}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.set) LevelFailedScreen::SetCurrentFailState(c.reason);
    ShowScreen(ScreenId::Failed);
    EXPECT_EQ(Panels(), c.panels);
    EXPECT_EQ(Traced("fail_screen").back()["reason"],
              std::string(Name(LevelFailedScreen::CurrentFailState())));
    // Leaves the screen so that the next row opens it afresh.
    ShowScreen(ScreenId::Main);
  }
  EXPECT_EQ(Screen().levelText->String(), ExtensionMethods::Translate("LEVEL 2", "level_x", 2));
}

TEST_F(FailedTest, RestartRebuildsTheSameLevelWithTheFailInterstitial) {
  Build(2);
  LevelFailedScreen::SetCurrentFailState(FailState::NoPower);
  ShowScreen(ScreenId::Failed);
  EXPECT_EQ(Ads("ShowNative").size(), 1u);
  ASSERT_TRUE(ButtonAt(Screen().gameObject(), "Bottom/RestartButton")->Press());
  // Calls the handler directly, as a repeated tap would; the single restart_level line below shows
  // it had no effect.
  Screen().OnRestartClicked();  // a second tap while leaving
  ASSERT_TRUE(UntilTrace("level_loaded"));
  // Lets the interstitial run to its end before the screen and the traced adverts are checked.
  Advance(kAdSeconds);
  EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Main);
  EXPECT_EQ(PlayerManager::PlayerLevel(), 2) << "a failure replays the same level";
  EXPECT_EQ(Level().FinishType, SequenceName::Armwrestling);
  EXPECT_EQ(Traced("restart_level").size(), 1u);
  EXPECT_EQ(Ads("CloseNative").size(), 1u);
  EXPECT_EQ(Ads("ShowInterstitial"), std::vector<std::string>{"level_fail"});
}

}  // namespace
}  // namespace end_screens_testing
