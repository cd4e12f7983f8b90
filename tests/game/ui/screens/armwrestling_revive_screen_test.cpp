/*
 * Checks the revive screen shown after a lost bout: when its restart link appears, when the advert
 * grants a revive, and what a restart shows and loads. The fixture counts OnRevive events through
 * a subscription, while adverts are followed through the trace. Delays are measured in game time,
 * so pausing the game has to hold the link back.
 */
#include "game/ui/screens/armwrestling_revive_screen.h"

#include <gtest/gtest.h>

#include "tests/game/ui/screens/end_screens_fixture.h"

namespace end_screens_testing {
namespace {

// A simulated advert runs this long in the test runner.
constexpr double kAdSeconds = 3.5;

class ReviveTest : public EndScreensTest {
 protected:
  void SetUp() override {
    EndScreensTest::SetUp();
    // The subscription is kept in a member so that it lasts through the test; each revive raises
    // the counter.
    reviveSub = ArmwrestlingReviveScreen::OnRevive.Subscribe([this] { ++revives; });
  }
  ArmwrestlingReviveScreen& Screen() { return *screens.revive; }
  // Looked up on every call, because the restart test clears the scene and builds a new screen for
  // each level.
  engine::ui::Button* Restart() { return ButtonAt(Screen().gameObject(), "Bottom/NoThx"); }
  int revives = 0;
  engine::Subscription reviveSub;
};

TEST_F(ReviveTest, RestartLinkWaitsForGameTimeAndAPauseHoldsIt) {
  Build(2);
  const double shownAt = engine::Time::GameTime();
  ui.screenManager->ShowScreenWithId(ScreenId::ArmwrestlingRevive);
  ASSERT_TRUE(UntilTraced("ad", 1));  // the screen's show asks for the native block
  // The delay counts from the show itself, so the start time is taken once the native block
  // request appears in the trace, not when the screen was asked for.
  const double showGameTime = engine::Time::GameTime();
  EXPECT_GE(showGameTime, shownAt);
  Advance(1.0);
  EXPECT_FALSE(Shown(Screen().noThxRoot));
  engine::Time::SetTimeScale(0.f);  // the exit dialog pauses the game
  Advance(5.0);
  EXPECT_FALSE(Shown(Screen().noThxRoot)) << "paused: the link stays hidden";
  engine::Time::SetTimeScale(1.f);
  while (!Shown(Screen().noThxRoot) && engine::Time::GameTime() - showGameTime < 10.0) Frames(1);
  // The loop gives up after 10 seconds of game time, so a link that never comes fails here. The
  // 0.05 leaves room for the length of a frame.
  EXPECT_NEAR(engine::Time::GameTime() - showGameTime, Trevik::gameConfig().noThxDelay, 0.05)
      << "the link comes noThxDelay seconds of game time after the show";
}

TEST_F(ReviveTest, ReviveVideoRevivesOnlyWhenItPlaysThrough) {
  struct Case {
    const char* name;
    bool ready;
    ADResult result;
    int revives;
  };
  const Case kCases[] = {
      {"not ready", false, ADResult::Success, 0},
      {"fails", true, ADResult::Failed, 0},
      {"plays through", true, ADResult::Success, 1},
  };
  Build(2);
  ShowScreen(ScreenId::ArmwrestlingRevive);
  // The cases share one screen and one counter, so the order matters: the count stays at 0 through
  // the first two and reaches 1 only with the last.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetReady("level_fail_mfzs", c.ready);
    ADManager::Instance().SetResult("level_fail_mfzs", c.result);
    Screen().OnReviveClicked();
    Advance(kAdSeconds);
    EXPECT_EQ(revives, c.revives);
    EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::ArmwrestlingRevive) << "the screen stays";
  }
  EXPECT_EQ(Ads("CloseNative").size(), 1u) << "only the revive closes the native block";
}

TEST_F(ReviveTest, RestartShowsTheInterstitialOnlyAboveFirstIntAfter) {
  struct Case {
    int level;
    std::vector<std::string> interstitials;
  };
  const Case kCases[] = {{1, {}}, {2, {"game_fail"}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    // Scene and trace are cleared first, so each level counts only its own adverts.
    engine::World::Instance().ClearScene(true);
    Frames(1);
    engine::Trace::ClearCaptured();
    Build(c.level);
    ShowScreen(ScreenId::ArmwrestlingRevive);
    // The restart link is hidden until this delay has passed, so it can't be pressed earlier.
    Advance(Trevik::gameConfig().noThxDelay);
    ASSERT_TRUE(Restart()->Press());
    ASSERT_TRUE(UntilTrace("level_loaded"));
    Advance(kAdSeconds);
    EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Main);
    // Restarting repeats the level: the stored level must not move.
    EXPECT_EQ(PlayerManager::PlayerLevel(), c.level);
    EXPECT_EQ(Ads("ShowInterstitial"), c.interstitials);
    EXPECT_EQ(Ads("CloseNative").size(), 1u) << "the native block never stays over the main screen";
  }
}

}  // namespace
}  // namespace end_screens_testing
