/*
 * Bouts are driven here by setting the game's state, moving simulated time forward and injecting
 * finger events, after which the target value, the bar's progress and the reported states are
 * checked. The fixture builds a level first, since difficulty is chosen from the level's power,
 * and records state changes through a static event. MakeGame then supplies a bout with a known
 * difficulty table. Remote settings are loaded before the bout they affect is built.
 */
#include "game/finales/wrestling_game.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "game/level/level_data.h"
#include "game/ui/screens/armwrestling_revive_screen.h"
#include "tests/game/game_fixture.h"
#include "tests/game/run_scene_fixture.h"

namespace {

using game::WrestlingGame;
using game::WrestlingGameState;
using State = WrestlingGameState;

// Each force range gets equal ends, so a random draw from it can give just one value and the tests
// can predict targets exactly. Fixed(0.22f, ...) makes a tap worth 0.22.
WrestlingGame::PullOptions Fixed(float player, float delay, float enemy) {
  WrestlingGame::PullOptions o;
  o.playerForce = {player, player};
  o.enemyDelayHit = delay;
  o.enemyForce = {enemy, enemy};
  return o;
}

class WrestlingGameTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The level has to exist before a bout asks for its difficulty, because the choice compares
    // the level's power with the table's sizes.
    level = run_testing::BuildLevelOnly(0.5f);
    ASSERT_NE(level, nullptr);
    // The event is static and the callback captures this fixture, so the subscription must not
    // outlive it; TearDown drops it.
    stateSub = WrestlingGame::OnWrestlingStateChanged.Subscribe([this](State s) { states.push_back(s); });
  }
  void TearDown() override {
    // Released before the base teardown, so state changes raised while the engine is taken down
    // cannot reach `states`.
    stateSub.Reset();
    GameTest::TearDown();
  }
  // A bout whose only difficulty plays `options`.
  WrestlingGame* MakeGame(WrestlingGame::PullOptions options, float startAt = 0.5f) {
    engine::GameObject* obj = engine::GameObject::Create("Wrestling");
    auto* g = obj->AddComponent<WrestlingGame>();
    g->startAt = startAt;
    // With a single entry, the nearest-size rule lands on it whatever the level's power is.
    g->difConfig = {{0.5f, {options}}};
    return g;
  }
  static int CountStates(const std::vector<State>& list, State s) {
    return static_cast<int>(std::count(list.begin(), list.end(), s));
  }

  game::LevelData* level = nullptr;
  std::vector<State> states;
  engine::Subscription stateSub;
};

TEST_F(WrestlingGameTest, WithoutTapsTheFirstPullComesAfterTheDelayAndTheBoutIsLost) {
  WrestlingGame* g = MakeGame(Fixed(0.2f, 0.2f, 0.3f));
  g->SetGameState(State::PrepareToStart);
  Advance(3.05);  // countdown of 3 x 1 s
  ASSERT_EQ(g->GameState(), State::Started);
  EXPECT_TRUE(g->IsBarLowering());

  // The bout started at 3.0 s, so this stops at 3.9 s, and the next 0.2 s crosses the 4.0 s mark
  // where the first pull may land.
  Advance(0.85);  // still inside the 1 s start delay
  EXPECT_FLOAT_EQ(g->NextPlayerValue(), 0.5f);
  EXPECT_FLOAT_EQ(g->Progress(), 0.5f);
  Advance(0.2);
  EXPECT_LT(g->NextPlayerValue(), 0.5f);

  Advance(30.0);
  EXPECT_EQ(g->GameState(), State::Looser);
  // The bar ends at or under the losing threshold without reaching zero, so the loss is decided by
  // kLoseAt and not by an empty bar.
  EXPECT_LE(g->Progress(), WrestlingGame::kLoseAt);
  EXPECT_GT(g->Progress(), 0.f);
  // A lost bout stops pulling.
  const float after = g->Progress();
  Advance(1.0);
  EXPECT_FLOAT_EQ(g->Progress(), after);

  // Comparing the whole list also catches a repeated or extra state change, which a check of the
  // final state would miss.
  EXPECT_EQ(states, (std::vector<State>{State::PrepareToStart, State::Started, State::Looser}));
  std::vector<std::string> traced;
  bool barTraced = false;
  // Lines of this event may carry a state, a bar value or neither, so each key is tested before it
  // is used.
  for (const auto& line : Traced("wrestling")) {
    if (line.contains("state")) traced.push_back(line["state"].get<std::string>());
    if (line.contains("bar")) barTraced = true;
  }
  EXPECT_EQ(traced, (std::vector<std::string>{"PrepareToStart", "Started", "Looser"}));
  EXPECT_TRUE(barTraced);
}

TEST_F(WrestlingGameTest, ATapNearTheTopWinsOnReachingTheThreshold) {
  // With the enemy held back for longer than the test runs, a tap is the sole thing that can move
  // the target.
  game::Trevik::LoadRemoteConfigText(R"({"wrestlingDelay": 100})");  // no pulls
  WrestlingGame* g = MakeGame(Fixed(0.22f, 0.2f, 0.3f), 0.98f);
  std::vector<float> progress;
  engine::Subscription sub = WrestlingGame::OnProgressChanged.Subscribe([&](float v) { progress.push_back(v); });
  g->SetGameState(State::PrepareToStart);
  Advance(3.05);
  ASSERT_EQ(g->GameState(), State::Started);

  // Raised through the input event instead of calling OnFingerDown, so the bout's own subscription
  // is exercised too.
  engine::TouchInput::OnFingerDown.Raise(0, {100.f, 100.f});
  // 0.98 + 0.22 = 1.2: the target may pass the top of the bar, while the displayed progress
  // checked below stays at 1 or less.
  EXPECT_FLOAT_EQ(g->NextPlayerValue(), 1.2f);
  Frames(10);
  EXPECT_EQ(g->GameState(), State::Winner);
  EXPECT_GE(g->Progress(), WrestlingGame::kWinAt);
  EXPECT_LE(g->Progress(), 1.f);
  // The winning frame is not reported as progress: only values of a running bout are.
  ASSERT_FALSE(progress.empty());
  for (float v : progress) EXPECT_LT(v, WrestlingGame::kWinAt);
  EXPECT_EQ(CountStates(states, State::Winner), 1);
}

TEST_F(WrestlingGameTest, TwoTapsInOneFrameKeepOnlyTheSecondTarget) {
  game::Trevik::LoadRemoteConfigText(R"({"wrestlingDelay": 100})");
  WrestlingGame::PullOptions options = Fixed(0.f, 0.2f, 0.3f);
  // A real range is needed here: with equal ends both taps would draw the same force and the
  // replay below would prove less.
  options.playerForce = {0.1f, 0.3f};
  WrestlingGame* g = MakeGame(options);
  g->SetGameState(State::PrepareToStart);
  Advance(3.05);
  ASSERT_EQ(g->GameState(), State::Started);

  // The two forces are drawn ahead, then the generator is reseeded so the taps draw the same
  // numbers. This relies on one draw per tap from the same range, with no other draw in between.
  engine::Random::Seed(77);
  const float first = engine::Random::Range(0.1f, 0.3f);
  const float second = engine::Random::Range(0.1f, 0.3f);
  engine::Random::Seed(77);
  // No frame runs between the taps, so Progress() is the same base for both targets.
  g->OnFingerDown(0);
  g->OnFingerDown(1);
  EXPECT_FLOAT_EQ(g->NextPlayerValue(), g->Progress() + second);
  // Had the taps added up, the gap would be zero. Replacing the target leaves a gap equal to
  // `first`, at least 0.1 and so clear of the 0.05 margin.
  EXPECT_GT(std::abs(g->NextPlayerValue() - (g->Progress() + first + second)), 0.05f);
}

TEST_F(WrestlingGameTest, TheCountdownTakesThreeSteps) {
  struct Case {
    const char* doc;
    double steps;
  };
  const Case kCases[] = {{"", 1.0}, {R"({"armWrestlingCDTimer": 0.5})", 0.5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.doc);
    game::Trevik::LoadRemoteConfigText(c.doc);
    WrestlingGame* g = MakeGame(Fixed(0.2f, 0.2f, 0.3f));
    g->SetGameState(State::PrepareToStart);
    // Stops 0.05 s short of three steps and then goes 0.05 s past: 2.95 s and 3.05 s for 1 s
    // steps, 1.45 s and 1.55 s for 0.5 s steps.
    Advance(3 * c.steps - 0.05);
    EXPECT_EQ(g->GameState(), State::PrepareToStart);
    Advance(0.1);
    EXPECT_EQ(g->GameState(), State::Started);
    // The bout is stopped and destroyed, and a frame is run, before the next case builds its own
    // with another step length.
    g->SetGameState(State::NotStarted);
    engine::Destroy(g->gameObject());
    Frames(1);
  }
}

TEST_F(WrestlingGameTest, TapsBeforeTheBoutStartsDoNothing) {
  WrestlingGame* g = MakeGame(Fixed(0.2f, 0.2f, 0.3f));
  g->OnFingerDown(0);  // no bout yet
  g->SetGameState(State::NotStarted);
  g->OnFingerDown(0);
  EXPECT_FLOAT_EQ(g->NextPlayerValue(), 0.5f);

  g->SetGameState(State::PrepareToStart);
  // Five waits of 0.5 s reach 2.5 s, still inside the 3 s countdown, so every tap lands before the
  // start.
  for (int i = 0; i < 5; ++i) {
    Advance(0.5);
    engine::TouchInput::OnFingerDown.Raise(0, {10.f, 10.f});
  }
  ASSERT_EQ(g->GameState(), State::PrepareToStart);
  EXPECT_FLOAT_EQ(g->NextPlayerValue(), 0.5f);
  EXPECT_FLOAT_EQ(g->Progress(), 0.5f);
}

TEST_F(WrestlingGameTest, DifficultyIsPickedByTheNearestSize) {
  struct Case {
    float power;
    float expectedDelay;
  };
  // Delay 1 marks the 0.25 difficulty, delay 2 the 0.75 one; a tie goes to the earlier entry.
  const Case kCases[] = {{0.5f, 1.f}, {0.51f, 2.f}, {0.f, 1.f}, {1.f, 2.f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.power);
    // The table's sizes are fractions of the maximum power, so the case's fraction is scaled up to
    // a power value.
    level->CurrentPower = c.power * level->PowerValueMax;
    WrestlingGame* g = MakeGame({});
    // At 0.5 both entries are 0.25 away and the first wins. At 0.51 the distances are 0.26 and
    // 0.24, so the second does.
    g->difConfig = {{0.25f, {Fixed(0.1f, 1.f, 0.1f)}}, {0.75f, {Fixed(0.1f, 2.f, 0.1f)}}};
    EXPECT_FLOAT_EQ(g->GetConfig().enemyDelayHit, c.expectedDelay);
  }
}

TEST_F(WrestlingGameTest, RemoteDifficultyTableReplacesTheSceneOnlyWhenUsable) {
  struct Case {
    std::string text;
    bool replaces;
  };
  const nlohmann::json good = nlohmann::json::array(
      {{{"size", 0.5}, {"difficultyConfigs", {{{"enemyDelayHit", 0.7}, {"enemyForce", {{"x", 0.2}, {"y", 0.4}}}}}}}});
  const Case kCases[] = {
      {good.dump(), true},
      {"not json", false},
      {"[]", false},
      {R"([{"size": 0.5, "difficultyConfigs": []}])", false},
      {R"({"size": 0.5})", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    logs.clear();
    // The table travels as a string inside the remote document, so it is JSON within JSON and the
    // outer dump escapes it. A bad table therefore still leaves a readable outer document.
    game::Trevik::LoadRemoteConfigText(nlohmann::json{{"wrestlingConfig", c.text}}.dump());
    WrestlingGame* g = MakeGame(Fixed(0.1f, 3.f, 0.1f));
    const WrestlingGame::PullOptions o = g->GetConfig();
    if (c.replaces) {
      EXPECT_FLOAT_EQ(o.enemyDelayHit, 0.7f);
      EXPECT_FLOAT_EQ(o.enemyForce.x, 0.2f);
      EXPECT_FLOAT_EQ(o.enemyForce.y, 0.4f);
      EXPECT_FLOAT_EQ(o.playerForce.x, 0.1f);  // left out: the default
      EXPECT_FLOAT_EQ(o.playerForce.y, 0.3f);
    } else {
      EXPECT_FLOAT_EQ(o.enemyDelayHit, 3.f);
      // The rejected table must be named in a warning, and the logs were cleared above so an
      // earlier case cannot satisfy this.
      EXPECT_TRUE(Logged(engine::LogType::Warning, "wrestlingConfig"));
    }
  }
}

TEST_F(WrestlingGameTest, AnEmptyDifficultyTableIsReportedAndPlaysDefaults) {
  WrestlingGame* g = MakeGame({});
  // Emptied after MakeGame, which always fills in one entry.
  g->difConfig.clear();
  const WrestlingGame::PullOptions o = g->GetConfig();
  EXPECT_FLOAT_EQ(o.enemyDelayHit, 0.2f);
  EXPECT_TRUE(Logged(engine::LogType::Error, "difConfig"));
}

TEST_F(WrestlingGameTest, ReviveAfterALossRestartsTheCountdown) {
  WrestlingGame* g = MakeGame(Fixed(0.2f, 0.2f, 0.3f));
  g->SetGameState(State::PrepareToStart);
  Advance(20.0);
  ASSERT_EQ(g->GameState(), State::Looser);

  // Leaving the lost bout puts the bar back to its starting value before the revive is raised.
  g->SetGameState(State::NotStarted);  // the revive screen hides the bout
  EXPECT_FLOAT_EQ(g->Progress(), 0.5f);
  game::ArmwrestlingReviveScreen::OnRevive.Raise();
  EXPECT_EQ(g->GameState(), State::Started);
  // The revive went straight to Started, and this sends the bout back to the countdown. Pulls left
  // over from that start would begin after 1 s and move the bar within the 2.9 s below.
  g->SetGameState(State::PrepareToStart);  // the bout's screen shown again
  EXPECT_FLOAT_EQ(g->Progress(), 0.5f);

  Advance(2.9);
  EXPECT_EQ(g->GameState(), State::PrepareToStart);
  EXPECT_FLOAT_EQ(g->Progress(), 0.5f);
  Advance(0.2);
  EXPECT_EQ(g->GameState(), State::Started);
  // The three starts are the first bout, the revive itself and the end of the second countdown.
  EXPECT_EQ(CountStates(states, State::Started), 3);
}

}  // namespace
