/*
 * Builds the wrestling table in a bare level and drives it by raising the events of the bout, the
 * power bar and the revive screen, with no wrestlers present. The tests then read back the table's
 * transform, the physics state of its pieces and the grip poses it publishes. Layout changes take
 * a second of game time, so tests that measure positions first let the starting layout settle.
 */
#include "game/finales/arm_wrestling_table.h"

#include <gtest/gtest.h>

#include "content/finales/wrestling_arena.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "game/character/ragdoll_helper.h"
#include "game/character/trigger_listeners.h"
#include "game/level/level_data.h"
#include "game/ui/screens/armwrestling_revive_screen.h"
#include "tests/game/game_fixture.h"
#include "tests/game/run_scene_fixture.h"

namespace game {
namespace {

using State = WrestlingGameState;

class ArmWrestlingTableTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the level
    // without checking it again.
    ASSERT_NE(run_testing::BuildLevelOnly(0.5f), nullptr);
    slot = engine::GameObject::Create("SlotWrestlingTable");
    content::BuildWrestlingTable(*slot);
    table = slot->GetComponentInChildren<ArmWrestlingTable>();
    Frames(1);
  }
  engine::GameObject* slot = nullptr;
  ArmWrestlingTable* table = nullptr;
};

TEST_F(ArmWrestlingTableTest, TheHerosTriggerStandsAcrossTheRoadBeforeTheTable) {
  ASSERT_NE(table, nullptr);
  auto* trigger = slot->GetComponentInChildren<TriggerListenerWrestlingTable>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_LT(trigger->transform()->Position().z, table->table.Get()->GetTransform().Position().z - 1.f);
  EXPECT_FALSE(table->confettiRoot.Get()->ActiveSelf());
  EXPECT_GE(table->Pieces().size(), 5u);
  for (RagdollHelper* piece : table->Pieces()) EXPECT_TRUE(piece->CachedBody()->IsKinematic());
}

TEST_F(ArmWrestlingTableTest, TheLayoutFollowsTheNearestPowerStepOverOneSecond) {
  table->_transformConfigs = {{0.25f, {0.f, 0.f, 1.f}, {0.f, 0.f, 0.f}, glm::vec3(1.f)},
                              {0.75f, {0.f, 0.f, 2.f}, {0.f, 20.f, 0.f}, glm::vec3(1.5f)}};
  // Both steps are 0.25 away from 0.5, so the tie goes to list order.
  table->OnPowerProgressChanged(0.5f);  // equally near: the first step wins
  Advance(1.02);
  EXPECT_FLOAT_EQ(table->transform()->LocalPosition().z, 1.f);
  // The value now arrives through the event instead of a direct call, which also covers the
  // subscription. 0.8 is 0.55 from the first step and 0.05 from the second, so the second is
  // chosen.
  LevelData::OnPowerProgressChanged.Raise(0.8f);
  Advance(0.5);
  // Half way through the second the scale must still be on its way, which rules out a jump; 0.5 +
  // 0.52 then passes the end.
  EXPECT_LT(table->transform()->LocalScale().x, 1.5f);
  Advance(0.52);
  EXPECT_FLOAT_EQ(table->transform()->LocalPosition().z, 2.f);
  EXPECT_FLOAT_EQ(table->transform()->LocalScale().x, 1.5f);

  table->_transformConfigs.clear();
  table->OnPowerProgressChanged(0.5f);
  EXPECT_TRUE(Logged(engine::LogType::Error, "_transformConfigs is empty"));
}

TEST_F(ArmWrestlingTableTest, ThePiecesFlyTowardsTheLoserAndARevivePutsThemBack) {
  struct Case {
    State end;
    float towards;  // sign along the table's forward
    bool confetti;
  } const kCases[] = {{State::Winner, 1.f, true}, {State::Looser, -1.f, false}};
  Advance(1.1);  // the layout of the starting power settles
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.end));
    // Places are taken anew for each case, before the bout starts, and the revive is measured
    // against them piece by piece, so the order of Pieces() has to stay the same.
    std::vector<glm::vec3> places;
    for (RagdollHelper* piece : table->Pieces()) places.push_back(piece->transform()->Position());
    WrestlingGame::OnWrestlingStateChanged.Raise(State::Started);
    WrestlingGame::OnWrestlingStateChanged.Raise(c.end);
    EXPECT_EQ(table->confettiRoot.Get()->ActiveSelf(), c.confetti);
    Advance(0.5);
    const glm::vec3 forward = table->table.Get()->GetTransform().Forward();
    for (RagdollHelper* piece : table->Pieces()) {
      EXPECT_FALSE(piece->CachedBody()->IsKinematic());
      // Multiplying by the sign lets one check serve both ends: a piece flying against forward has
      // a negative dot product, and -1 turns it positive.
      EXPECT_GT(glm::dot(piece->CachedBody()->Velocity(), forward) * c.towards, 0.f);
    }

    ArmwrestlingReviveScreen::OnRevive.Raise();
    // The revive's own start must not take the flown pieces for their places.
    WrestlingGame::OnWrestlingStateChanged.Raise(State::Started);
    const auto& pieces = table->Pieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_TRUE(pieces[i]->CachedBody()->IsKinematic());
      EXPECT_NEAR(glm::distance(pieces[i]->transform()->Position(), places[i]), 0.f, 1e-4f);
    }
    // The Winner pass switched the confetti on; turning it off by hand makes the Looser check
    // depend on that pass alone.
    table->confettiRoot.Get()->SetActive(false);
  }
}

// A spy on the grip the table hands the two wrestlers, as the bout moves.
TEST_F(ArmWrestlingTableTest, TheGripFollowsTheBarOverTheTableAndIsLetGoAtTheEnd) {
  // The grip is measured in the table's space and scaled by its size, so the layout must have
  // stopped moving first.
  Advance(1.1);
  std::vector<WrestlingGripPose> seen;
  // The lambda writes into seen, which is declared earlier and therefore destroyed later than the
  // subscription.
  engine::Subscription spy = ArmWrestlingTable::OnGripChanged.Subscribe(
      [&seen](const WrestlingGripPose& p) { seen.push_back(p); });
  engine::Transform& t = table->table.Get()->GetTransform();
  const float size = t.LossyScale().x;

  WrestlingGame::OnWrestlingStateChanged.Raise(State::PrepareToStart);
  ASSERT_EQ(seen.size(), 1u);
  // Kept as a copy, because later poses grow the vector and a reference into it could dangle.
  const WrestlingGripPose even = seen.back();
  EXPECT_TRUE(even.held);
  EXPECT_FLOAT_EQ(even.lean, 0.f);
  const glm::vec3 overTable = t.InverseTransformPoint(even.point);
  EXPECT_NEAR(overTable.x, 0.f, 1e-4f);
  EXPECT_NEAR(overTable.z, 0.f, 1e-4f);
  EXPECT_NEAR(even.point.y - t.Position().y, ArmWrestlingTable::kGripHeight * size, 1e-3f);

  // Winning takes the grip to the hero's left and over to the opponent's end, and down to the mat;
  // losing mirrors it. Past the ends of the bar it goes no further.
  struct Case {
    // The lean runs from -1 to 1 as 2 * bar - 1, clamped: 0.75 gives 0.5, while 1.4 would give 1.8
    // and stops at 1. The last two fields are only signs for the side across and the end along the
    // table.
    float bar, lean, across, along;
  } const kCases[] = {{1.f, 1.f, -1.f, 1.f}, {0.f, -1.f, 1.f, -1.f}, {0.75f, 0.5f, -1.f, 1.f}, {1.4f, 1.f, -1.f, 1.f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bar);
    WrestlingGame::OnProgressChanged.Raise(c.bar);
    // This reference is good until the next raise, which may reallocate the vector; each pass
    // takes a new one.
    const WrestlingGripPose& p = seen.back();
    EXPECT_TRUE(p.held);
    EXPECT_FLOAT_EQ(p.lean, c.lean);
    const glm::vec3 local = t.InverseTransformPoint(p.point);
    EXPECT_GT(local.x * c.across, 0.f);
    EXPECT_GT(local.z * c.along, 0.f);
    EXPECT_LT(p.point.y, even.point.y);
    // Still over the table top, above its mats.
    EXPECT_LT(std::abs(local.z), 0.28f);
    EXPECT_GT(local.y, 0.95f);
    EXPECT_NEAR(glm::length(p.lateral), 1.f, 1e-4f);
  }
  for (State end : {State::Winner, State::Looser, State::NotStarted}) {
    WrestlingGame::OnWrestlingStateChanged.Raise(end);
    EXPECT_FALSE(seen.back().held) << static_cast<int>(end);
  }
}

}  // namespace
}  // namespace game
