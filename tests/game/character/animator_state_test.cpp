/*
 * Checks how a state request becomes a playing clip. The first two tests are plain lookups: the
 * nearest entry of a size list and the names of the states. The others play rows of a small state
 * table on a rig and then let frames run, because end actions, follow-up clips and layer fades
 * only show up as time passes.
 */
#include "game/character/animator_state.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/animation/animation_clip.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace game;  // NOLINT: the hero's names read as the game uses them

using engine::AnimationClip;
using engine::AnimationClips;
using engine::AnimationPlayer;
using engine::ClipPtr;

// Both keys move "Bone", the name of the rig's child in PlayingRuleTest. The clip's own name is
// what the tests later read back to tell which clip is playing.
ClipPtr MakeClip(const std::string& name, float length, bool loop) {
  AnimationClip c;
  c.name = name;
  c.length = length;
  c.loop = loop;
  c.Track("Bone").position.AddKey(0.f, glm::vec3(0.f));
  c.Track("Bone").position.AddKey(length, glm::vec3(1.f));
  return AnimationClips::Add(std::move(c));
}

TEST(NearestBySize, TiesGoToTheEarlierEntryAndEmptyGivesNothing) {
  const std::vector<ArmwrestlingSizeConfig> steps = {{0.25f, AnimatorState::Armwrestling25},
                                                     {0.5f, AnimatorState::Armwrestling50},
                                                     {0.75f, AnimatorState::Armwrestling75},
                                                     {1.f, AnimatorState::Armwrestling100}};
  // 0.625 is 0.125 away from both 0.5 and 0.75, and these values are exact in a float, so it is a
  // true tie. 2 lies past the last step and still finds it.
  const struct {
    float progress;
    AnimatorState expected;
  } kCases[] = {
      {0.625f, AnimatorState::Armwrestling50},  // exactly between 0.5 and 0.75
      {0.63f, AnimatorState::Armwrestling75},
      {0.f, AnimatorState::Armwrestling25},
      {0.3f, AnimatorState::Armwrestling25},
      {2.f, AnimatorState::Armwrestling100},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.progress);
    ASSERT_NE(NearestBySize(steps, c.progress), nullptr);
    EXPECT_EQ(NearestBySize(steps, c.progress)->animState, c.expected);
  }
  EXPECT_EQ(NearestBySize(std::vector<ArmwrestlingSizeConfig>{}, 0.5f), nullptr);
}

TEST(AnimatorStateNames, EveryStateHasItsOwnNameAndUnknownValuesSayWhatTheyAre) {
  std::set<std::string> names;
  for (AnimatorState s : AllAnimatorStates()) EXPECT_TRUE(names.insert(Name(s)).second) << Name(s);
  EXPECT_EQ(Name(AnimatorState::Armwrestling100), "Armwrestling100");
  EXPECT_EQ(Name(static_cast<AnimatorState>(16)), "Unknown(16)");
}

// A rig with an idle, a hit and a run row. The table holds copies of the rows, so tests change the
// hit through table[1], which ties them to the order set here.
class PlayingRuleTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto* obj = engine::GameObject::Create("Rig");
    engine::GameObject::Create("Bone", obj);
    player = obj->AddComponent<AnimationPlayer>();
    idle = MakeClip("RuleIdle", 1.f, true);
    hit = MakeClip("RuleHit", 0.2f, false);
    after = MakeClip("RuleAfter", 1.f, true);
    StateAndClip idleRow;
    idleRow._state = AnimatorState::Idle;
    idleRow._clip = idle;
    StateAndClip hitRow;
    hitRow._state = AnimatorState::TwoHandHit;
    hitRow._clip = hit;
    hitRow.speedMin = 1.f;
    hitRow.speedMax = 3.f;
    StateAndClip runRow;
    runRow._state = AnimatorState::Run;
    runRow._clip = after;
    table = {idleRow, hitRow, runRow};
  }
  AnimationPlayer* player = nullptr;
  ClipPtr idle, hit, after;
  std::vector<StateAndClip> table;
};

TEST_F(PlayingRuleTest, AMissingRowLogsTheStateAndKeepsTheCurrentClip) {
  PlayStateAndClip(*player, table, AnimatorState::Idle, {});
  Frames(2);
  EXPECT_EQ(PlayStateAndClip(*player, table, AnimatorState::Walk, {}), nullptr);
  EXPECT_TRUE(Logged(engine::LogType::Error, "No data for state - Walk"));
  Frames(2);
  ASSERT_NE(player->CurrentState(0), nullptr);
  EXPECT_EQ(player->CurrentState(0)->Name(), "RuleIdle");
}

TEST_F(PlayingRuleTest, EndActionRunsFirstThenPlayAfterFollowsWithTheOwnersSpeed) {
  table[1]._playAfter = AnimatorState::Run;
  std::vector<std::string> order;
  StatePlayRules rules;
  // Midpoint of the row's range: for the hit, 1 + 0.5 x (3 - 1) = 2.
  rules.speed = [](const StateAndClip& row) { return row.speedMin + 0.5f * (row.speedMax - row.speedMin); };
  auto* started = PlayStateAndClip(*player, table, AnimatorState::TwoHandHit, rules, [&] {
    order.push_back("action:" + player->CurrentState(0)->Name());
  });
  ASSERT_NE(started, nullptr);
  EXPECT_FLOAT_EQ(started->Speed(), 2.f);
  // Half a second, while the 0.2 s hit at double speed needs only 0.1 s, so the follow-up has long
  // begun.
  Frames(30);
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0], "action:RuleHit");  // before the follow-up started
  ASSERT_NE(player->CurrentState(0), nullptr);
  EXPECT_EQ(player->CurrentState(0)->Name(), "RuleAfter");
  // Speed belongs to the row: the hit's 2 does not carry over to the follow-up.
  EXPECT_FLOAT_EQ(player->CurrentState(0)->Speed(), 1.f);
}

TEST_F(PlayingRuleTest, SingleLayerRowWithoutFollowUpFadesItsLayerOut) {
  table[1].twoLayersClip = false;
  table[1].layerIndex = 1;
  table[1].fadeDuration = 0.1f;
  PlayStateAndClip(*player, table, AnimatorState::Idle, {});
  PlayStateAndClip(*player, table, AnimatorState::TwoHandHit, {});
  // About 0.083 s of a 0.1 s fade: the layer is past half weight and the 0.2 s hit has not ended
  // yet.
  Frames(5);
  EXPECT_GT(player->LayerWeight(1), 0.5f);
  Frames(40);
  EXPECT_FLOAT_EQ(player->LayerWeight(1), 0.f);
  EXPECT_EQ(player->CurrentState(0)->Name(), "RuleIdle");
}

}  // namespace
