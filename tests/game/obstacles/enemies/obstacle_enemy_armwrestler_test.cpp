/*
 * Tests the arm-wrestling opponent by raising the events he listens to (power progress, bout
 * state, bar progress, revive) in place of a real bout and its screens. Sitting down with
 * `SetRightAnim` comes first: it turns the puppet on and gives the clip state whose time the bar
 * then drives. The bout's end takes him one of two ways, into a ragdoll when the hero wins or into
 * a flex when the hero loses, and only the second is followed by a revive.
 */
#include "game/obstacles/enemies/obstacle_enemy_armwrestler.h"

#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/character/muscle_ik_puppet.h"
#include "game/character/ragdoll_helper.h"
#include "game/finales/wrestling_game.h"
#include "game/level/level_data.h"
#include "game/ui/screens/armwrestling_revive_screen.h"
#include "tests/game/obstacles/enemies/enemy_test_support.h"

namespace game {
namespace {

using State = WrestlingGameState;

class ArmwrestlerTest : public enemy_testing::EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    // Set before he is placed, because his size is taken from the power at creation: 50 gives the
    // 0.5 that the first size case expects without an event.
    SetPower(50.f);
    him = Place<ObstacleEnemyArmwrestler>(ObstacleType::EnemyArmwrestler, {0.f, 0.f, 20.f});
    // A fatal failure in `SetUp` keeps the test body from running, so the tests can use `him`
    // without checking it.
    ASSERT_NE(him, nullptr);
    // As his placer leaves him: turned to the road.
    him->transform()->SetLocalRotation(engine::QuatFromEuler({0.f, 180.f, 0.f}));
  }
  ObstacleEnemyArmwrestler* him = nullptr;
};

TEST_F(ArmwrestlerTest, HisMusclesAndSizeFollowTheHerosPower) {
  ASSERT_FALSE(him->_blendRenderers.empty());
  ASSERT_FALSE(him->BodyScalers().empty());
  struct Case {
    float size;
  } const kCases[] = {{0.5f}, {0.f}, {1.f}, {0.8f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    if (c.size != 0.5f) LevelData::OnPowerProgressChanged.Raise(c.size);  // 0.5 is the power at creation
    EXPECT_FLOAT_EQ(him->SelectedSize(), c.size);
    for (engine::MeshRenderer* r : him->_blendRenderers) {
      ASSERT_GT(r->BlendShapeCount(), 0);
      // Size runs from 0 to 1 and blend weights from 0 to 100, so 0.8 gives a weight of 80.
      EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), c.size * 100.f);
    }
    // Linear between the two limits: size 0 gives `scaleMin`, 1 gives `scaleMax`, 0.5 the
    // midpoint.
    EXPECT_FLOAT_EQ(him->scaleRoot->GetTransform().LocalScale().x,
                    him->scaleMin + (him->scaleMax - him->scaleMin) * c.size);
  }
}

TEST_F(ArmwrestlerTest, AtTheTableHisHandFollowsTheBarAndHeFliesOffWhenBeaten) {
  EXPECT_FALSE(him->puppet->Enabled());
  him->SetRightAnim();
  ASSERT_NE(him->IkState(), nullptr);
  EXPECT_TRUE(him->puppet->Enabled());
  // The middle of the clip is the even position, before any progress has been raised.
  EXPECT_FLOAT_EQ(him->IkState()->NormalizedTime(), 0.5f);
  WrestlingGame::OnWrestlingStateChanged.Raise(State::Started);
  WrestlingGame::OnProgressChanged.Raise(0.8f);
  Frames(2);
  EXPECT_NEAR(him->IkState()->NormalizedTime(), 0.8f, 1e-4f);  // paused: the clock does not move it

  WrestlingGame::OnWrestlingStateChanged.Raise(State::Winner);
  // The bones belong to physics from here on, so neither the puppet nor the animator may go on
  // posing them.
  EXPECT_FALSE(him->puppet->Enabled());
  EXPECT_FALSE(him->animator->Enabled());
  Frames(2);
  ASSERT_FALSE(him->RagDolls().empty());
  for (RagdollHelper* bone : him->RagDolls()) {
    EXPECT_FALSE(bone->CachedBody()->IsKinematic());
    // He faces the hero down the road, so he is thrown away from him.
    EXPECT_GT(bone->CachedBody()->Velocity().z, 0.f);
  }
}

TEST_F(ArmwrestlerTest, WinningHeFlexesAtTheCameraAndARevivePutsHimBackAtTheTable) {
  // Off to the side and well above him, so that he has to turn to face it and would tilt if the
  // height were counted.
  camera->transform()->SetPosition({6.f, 9.f, 10.f});
  him->SetRightAnim();
  WrestlingGame::OnWrestlingStateChanged.Raise(State::Started);
  // Taken before the result, since flexing turns him; the revive is measured against this pose.
  const glm::vec3 seat = him->transform()->Position();
  const glm::quat facing = him->transform()->Rotation();

  WrestlingGame::OnWrestlingStateChanged.Raise(State::Looser);
  EXPECT_FALSE(him->puppet->Enabled());
  EXPECT_TRUE(Plays(him->animator, AnimatorState::FinalFlex));
  const glm::vec3 f = him->transform()->Forward();
  EXPECT_NEAR(f.y, 0.f, 1e-4f);  // only the turn about the vertical axis
  const glm::vec3 toCamera = glm::normalize(glm::vec3(6.f, 0.f, 10.f) - glm::vec3(seat.x, 0.f, seat.z));
  // A dot product of 0.999 allows about 2.5 degrees of error. From a seat at (0, 0, 20) the
  // direction is (6, 0, -10) normalised, roughly (0.51, 0, -0.86).
  EXPECT_GT(glm::dot(f, toCamera), 0.999f);

  // Pushes him two units off the seat; otherwise the position check would pass even if the revive
  // restored only the rotation.
  him->transform()->SetPosition(seat + glm::vec3(0.f, 0.f, 2.f));
  ArmwrestlingReviveScreen::OnRevive.Raise();
  EXPECT_NEAR(glm::distance(him->transform()->Position(), seat), 0.f, 1e-4f);
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_GT(std::abs(glm::dot(him->transform()->Rotation(), facing)), 0.9999f);
  EXPECT_TRUE(him->puppet->Enabled());
  ASSERT_NE(him->CurrentClipCfg(), nullptr);
  EXPECT_TRUE(Plays(him->animator, him->CurrentClipCfg()->_state));
}

}  // namespace
}  // namespace game
