/*
 * Plays the boss bout from opening to completion and checks the recorded multiplier, the bar, the
 * label, the events and the trace against each other. The fixture wires a bout with one default
 * difficulty entry and records its state and progress events from before it opens. Tests open the
 * bout, tap and step frames, then compare the results. Most of the arithmetic rests on a
 * three-second bar, a 0.15 s cooldown and 0.1 per accepted tap.
 */
#include "game/finales/boss_game.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/game/finales/boss_bout_fixture.h"

namespace game {
namespace {

class BossGameTest : public game_testing::TapBoutTest {
 protected:
  void SetUp() override {
    TapBoutTest::SetUp();
    auto* screen = engine::GameObject::Create("BossScreen");
    bar = engine::GameObject::Create("Bar", screen)->AddComponent<engine::ui::Image>();
    text = engine::GameObject::Create("X", screen)->AddComponent<engine::ui::Text>();
    game = screen->AddComponent<BossGame>();
    game->progress = bar;
    game->xIncrease = text;
    game->difConfig = {BossGame::BossConfig{}};
    stateSub = BossGame::OnBossStateChanged.Subscribe([this](BossGameState s) { states.push_back(s); });
    progressSub = BossGame::OnBossProgressChanged.Subscribe([this](float p) { progressEvents.push_back(p); });
  }
  void Open() {
    game->SetGameState(BossGameState::PrepareToStart);
    // One frame takes the bout from PrepareToStart to Started; there is no delay to wait out here.
    Frames(1, kDt);
  }

  BossGame* game = nullptr;
  engine::ui::Image* bar = nullptr;
  engine::ui::Text* text = nullptr;
  std::vector<BossGameState> states;
  std::vector<float> progressEvents;
  // Declared after the vectors their callbacks fill, so they are destroyed first.
  engine::Subscription stateSub, progressSub;
};

TEST_F(BossGameTest, TappingAsFastAsAllowedEndsWithTheBarAndAboutTwentyTaps) {
  Open();
  ASSERT_EQ(game->GameState(), BossGameState::Started);
  const double start = engine::Time::GameTime();
  int frames = 0;
  // The limit of 600 frames, ten seconds, keeps a bout that does not complete from hanging the
  // run.
  while (game->GameState() != BossGameState::Complete && frames < 600) {
    Tap();
    Frames(1, kDt);
    ++frames;
  }
  ASSERT_EQ(game->GameState(), BossGameState::Complete);
  EXPECT_NEAR(engine::Time::GameTime() - start, 3.0, 3 * kDt);
  const int taps = game->CurrentConfig()->currentTaps;
  // 3 s / 0.15 s gives 20 taps; frame steps can shift the count by one either way.
  EXPECT_GE(taps, 19);
  EXPECT_LE(taps, 21);
  EXPECT_EQ(Accepted("boss"), taps);
  EXPECT_NEAR(level->bonusXUP, 1.5f + 0.1f * static_cast<float>(taps), 1e-4f);
  EXPECT_NEAR(level->bonusXUP - 1.5f, 2.0f, 0.15f);
  ASSERT_EQ(progressEvents.size(), static_cast<size_t>(taps));
  // Progress is the tap count over 20, so it may end slightly below or above 1.
  EXPECT_FLOAT_EQ(progressEvents.back(), static_cast<float>(taps) / 20.f);
  EXPECT_EQ(bar->FillAmount(), 0.f);
  // The recorded value and the state are in the trace line.
  auto lines = Traced("boss");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().value("state", ""), "Complete");
  EXPECT_NEAR(lines.back().value("bonusXUP", 0.f), level->bonusXUP, 1e-3f);
  const std::vector<BossGameState> expected{BossGameState::PrepareToStart, BossGameState::Started,
                                            BossGameState::Complete};
  EXPECT_EQ(states, expected);
}

TEST_F(BossGameTest, WithoutTapsTheHeroPunchesOnceAndTheFirstTapCompletesAtTheBase) {
  Open();
  // Half a second past the end of the bar. With no tap counted, the bout stays in Started with an
  // empty bar and waits.
  Advance(3.5, kDt);
  EXPECT_EQ(Punches("boss"), 1);
  EXPECT_EQ(game->GameState(), BossGameState::Started);
  EXPECT_EQ(bar->FillAmount(), 0.f);
  EXPECT_EQ(text->String(), "X1.5");

  Tap();
  EXPECT_EQ(game->GameState(), BossGameState::Complete);
  // The finishing tap is counted and the label shows it, yet the recorded value stays at the base.
  EXPECT_FLOAT_EQ(level->bonusXUP, 1.5f);
  EXPECT_EQ(text->String(), "X1.6");
  EXPECT_EQ(game->CurrentConfig()->currentTaps, 1);
  EXPECT_EQ(Punches("boss"), 2);
}

TEST_F(BossGameTest, ATapInTheCooldownIsIgnoredButVibrates) {
  Open();
  Tap();
  Frames(3, kDt);  // 0.05 s of the 0.15 s cooldown
  Tap();
  EXPECT_EQ(Accepted("boss"), 1);
  EXPECT_EQ(Ignored("boss"), 1);
  // Two haptic lines for one accepted tap and one ignored tap.
  EXPECT_EQ(Haptics(), 2);
  // Three and eight frames make about 0.18 s since the accepted tap, so the cooldown is over.
  Frames(8, kDt);
  Tap();
  EXPECT_EQ(Accepted("boss"), 2);
}

TEST_F(BossGameTest, SevenTapsOnABaseOfOnePointFiveRecordTwoPointTwo) {
  Open();
  for (int i = 0; i < 7; ++i) {
    Tap();
    // Ten frames are about 0.167 s, just over the cooldown, so all seven taps count, and together
    // they take about 1.2 s of the three.
    Frames(10, kDt);
  }
  Advance(3.5, kDt);
  ASSERT_EQ(game->GameState(), BossGameState::Complete);
  EXPECT_NEAR(level->bonusXUP, 2.2f, 1e-4f);
  EXPECT_EQ(text->String(), "X2.2");
}

TEST_F(BossGameTest, TapsBeforeTheBoutOrAfterHidingAreIgnored) {
  Tap();
  Open();
  game->SetGameState(BossGameState::NotStarted);
  Tap();
  Advance(4.0, kDt);
  EXPECT_EQ(Accepted("boss"), 0);
  // One tap came before opening and one after hiding; both are traced as ignored.
  EXPECT_EQ(Ignored("boss"), 2);
  EXPECT_EQ(game->GameState(), BossGameState::NotStarted);
  EXPECT_EQ(level->bonusXUP, 0.f);
}

TEST_F(BossGameTest, TheHeroNeverRepeatsAPunch) {
  Open();
  // Idle is not among the punch states, so the first comparison passes whatever punch is picked.
  AnimatorState previous = AnimatorState::Idle;
  for (int i = 0; i < 15; ++i) {
    Tap();
    ASSERT_NE(game->PrevPunch(), previous) << "tap " << i;
    previous = game->PrevPunch();
    Frames(10, kDt);
  }
}

// The entry's tap counter outlives the bout, so the next bout on it completes without a tap.
TEST_F(BossGameTest, ATappedEntryCompletesALaterBoutWhenTheBarRunsOut) {
  Open();
  Tap();
  Advance(3.5, kDt);
  ASSERT_EQ(game->GameState(), BossGameState::Complete);
  game->SetGameState(BossGameState::NotStarted);
  Open();
  Advance(3.5, kDt);
  EXPECT_EQ(game->GameState(), BossGameState::Complete);
  // Still 1: reopening neither cleared the counter nor added to it.
  EXPECT_EQ(game->difConfig[0].currentTaps, 1);
}

TEST_F(BossGameTest, SetupErrorsAreLogged) {
  game->difConfig.clear();
  Open();
  Tap();
  Advance(4.0, kDt);
  EXPECT_TRUE(Logged(engine::LogType::Error, "difConfig"));
  EXPECT_EQ(Accepted("boss"), 0);

  game->difConfig = {BossGame::BossConfig{}};
  controller->_playerFinishStates = {AnimatorState::AttackRH1};
  // The bout goes back to NotStarted so that Open starts a new one with the restored entry and the
  // single punch state.
  game->SetGameState(BossGameState::NotStarted);
  Open();
  Tap();  // the first punch is allowed, the second has no other state to pick
  Frames(10, kDt);
  Tap();
  EXPECT_TRUE(Logged(engine::LogType::Error, "_playerFinishStates"));
}

}  // namespace
}  // namespace game
