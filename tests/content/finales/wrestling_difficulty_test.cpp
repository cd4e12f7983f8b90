#include "content/finales/wrestling_difficulty.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "game/level/level_data.h"
#include "tests/game/game_fixture.h"
#include "tests/game/run_scene_fixture.h"

namespace content {
namespace {

using game::WrestlingGame;
using State = game::WrestlingGameState;

// Bouts played against the scene's table by a player tapping at a steady rate.
class WrestlingDifficultyTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    level = run_testing::BuildLevelOnly(0.5f);
    ASSERT_NE(level, nullptr);
    game::Trevik::LoadRemoteConfigText(R"({"armWrestlingCDTimer": 0.05})");  // a short countdown
    bout = engine::GameObject::Create("Wrestling")->AddComponent<WrestlingGame>();
    bout->difConfig = WrestlingDifficulty();
  }
  // Wins out of `bouts`, each given up to 40 s.
  int Wins(float power, int tapsPerSecond, int bouts) {
    level->CurrentPower = power * level->PowerValueMax;
    int wins = 0;
    for (int b = 0; b < bouts; ++b) {
      bout->SetGameState(State::NotStarted);
      bout->SetGameState(State::PrepareToStart);
      const int every = 60 / tapsPerSecond;
      for (int frame = 0; frame < 60 * 40; ++frame) {
        if (frame % every == 0) engine::TouchInput::OnFingerDown.Raise(0, {300.f, 900.f});
        Frames(1);
        if (bout->GameState() == State::Winner || bout->GameState() == State::Looser) break;
      }
      wins += bout->GameState() == State::Winner ? 1 : 0;
    }
    return wins;
  }
  game::LevelData* level = nullptr;
  WrestlingGame* bout = nullptr;
};

TEST_F(WrestlingDifficultyTest, SixTapsASecondWinAtEveryPowerAndSlowTappingLosesAgainstAStrongOpponent) {
  ASSERT_EQ(bout->DifficultyConfig().size(), 5u);
  constexpr int kBouts = 6;
  struct Case {
    float power;
    int tapsPerSecond;
    int minWins, maxWins;
  } const kCases[] = {
      {1.f, 6, kBouts, kBouts},   // full power: a brisk player wins
      {0.5f, 6, kBouts, kBouts},  // half power: so does he here...
      {0.5f, 2, 0, 0},            // ...but only by working for it
      {1.f, 3, 0, 0},             // the strongest opponent is fair, not soft
      {0.f, 3, kBouts, kBouts},   // a weak hero's bout is easy
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "power " << c.power << ", " << c.tapsPerSecond << " taps/s");
    const int wins = Wins(c.power, c.tapsPerSecond, kBouts);
    EXPECT_GE(wins, c.minWins);
    EXPECT_LE(wins, c.maxWins);
  }
}

}  // namespace
}  // namespace content
