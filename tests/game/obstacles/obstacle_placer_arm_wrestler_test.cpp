/*
 * Drives an arm-wrestling placer and the wrestler it creates through the finish sequence: waiting
 * behind a solid wall, running up to it, breaking it, moving to the table and switching on his
 * puppet there. The fixture builds the placer and runs one frame before each test body; the tests
 * then raise LevelData events or call the placer directly and move time on. Expected positions
 * come from the placer's own marker objects, not from fixed coordinates.
 */
#include "game/obstacles/obstacle_placer_arm_wrestler.h"

#include <gtest/gtest.h>

#include "content/finales/wrestling_arena.h"
#include "engine/physics/rigidbody.h"
#include "game/character/muscle_ik_puppet.h"
#include "game/level/level_data.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/enemies/obstacle_enemy_armwrestler.h"
#include "tests/game/obstacles/enemies/enemy_test_support.h"

namespace game {
namespace {

glm::vec3 WorldOf(const engine::ObjectRef<engine::GameObject>& ref) { return ref.Get()->GetTransform().Position(); }

class PlacerArmWrestlerTest : public enemy_testing::EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    slot = engine::GameObject::Create("SlotEnemy");
    content::BuildArmWrestlerPlacer(*slot);
    placer = slot->GetComponent<ObstaclePlacerArmWrestler>();
    // The tests read placer->wrestler() straight away, so this frame has to pass first to let the
    // placer's start-up run.
    Frames(1);
  }
  engine::GameObject* slot = nullptr;
  ObstaclePlacerArmWrestler* placer = nullptr;
};

TEST_F(PlacerArmWrestlerTest, HeWaitsBehindASolidWallFacingTheRoad) {
  ObstacleEnemyArmwrestler* him = placer->wrestler();
  ASSERT_NE(him, nullptr);
  const glm::vec3 at = him->transform()->Position();
  EXPECT_NEAR(glm::distance(at, WorldOf(placer->startPosition)), 0.f, 1e-4f);
  EXPECT_NEAR(him->transform()->Forward().z, -1.f, 1e-4f);
  EXPECT_FALSE(placer->IsWallActivated());
  EXPECT_TRUE(placer->fullWallRoot.Get()->ActiveSelf());
  EXPECT_FALSE(placer->bricksRoot.Get()->ActiveSelf());
  EXPECT_FALSE(him->puppet->Enabled());

  // A pack switch during the run leaves him alone: he is chosen once per level.
  ObstacleManager::OnEnemyPackChanged.Raise();
  EXPECT_EQ(placer->wrestler(), him);
}

TEST_F(PlacerArmWrestlerTest, AtTheFinishLineHePunchesThroughTheWallAndSitsAtTheTable) {
  ObstacleEnemyArmwrestler* him = placer->wrestler();
  ASSERT_NE(him, nullptr);
  LevelData::OnLevelStateChanged.Raise(LevelDataState::FinishLine);
  EXPECT_TRUE(Plays(him->animator, AnimatorState::Run));
  // The run has to end inside this time: the next check already finds him at wallPosition, and the
  // wall must have changed from its solid form to bricks by then.
  Advance(0.72);
  EXPECT_NEAR(glm::distance(him->transform()->Position(), WorldOf(placer->wallPosition)), 0.f, 1e-3f);
  ASSERT_TRUE(placer->IsWallActivated());
  EXPECT_FALSE(placer->fullWallRoot.Get()->ActiveSelf());
  EXPECT_TRUE(Has(Sounds(), "PM_WallBrick"));
  EXPECT_TRUE(Has(Haptics(), "soft"));

  // Every brick is let go; the ones at his fist fly off towards the table, never back at him.
  Frames(3);
  int flying = 0;
  for (const auto& ref : placer->_allBricks) {
    Brick* brick = ref.Get();
    ASSERT_NE(brick, nullptr);
    EXPECT_TRUE(brick->IsDroped());
    EXPECT_FALSE(brick->BrickBody()->IsKinematic());
    // Only bricks faster than 3 units per second count as struck. Slower ones may just be falling,
    // so no direction is asked of them.
    if (glm::length(brick->BrickBody()->Velocity()) > 3.f) {
      ++flying;
      EXPECT_LT(brick->BrickBody()->Velocity().z, 0.f);
    }
  }
  EXPECT_GT(flying, 4);
  ASSERT_EQ(Traced("wrestler_wall").size(), 1u);

  Advance(3.0);  // the punch, then 0.7 s to the table
  EXPECT_NEAR(glm::distance(him->transform()->Position(), WorldOf(placer->finalPos)), 0.f, 1e-3f);
  EXPECT_TRUE(him->puppet->Enabled());
  ASSERT_NE(him->CurrentClipCfg(), nullptr);
  EXPECT_EQ(him->CurrentClipCfg()->_state, controller->GetWrestlingState()->animState);
  EXPECT_NE(him->IkState(), nullptr);
}

TEST_F(PlacerArmWrestlerTest, HisPlaceAtTheTableFollowsTheNearestPowerStep) {
  PowerTransformConfigs near{0.25f, {0.f, 0.f, 4.f}, {0.f, 10.f, 0.f}, glm::vec3(1.f)};
  PowerTransformConfigs far{0.75f, {0.f, 0.f, 6.f}, {0.f, 0.f, 0.f}, glm::vec3(2.f)};
  placer->_transformConfigs = {near, far};
  // 0.5 lies exactly 0.25 from both 0.25 and 0.75, and all three are exact in binary, so the tie
  // is a true one and list order decides.
  placer->OnPowerProgressChanged(0.5f);  // equally near: the first step wins
  Advance(0.5);
  const float halfway = placer->finalPos.Get()->GetTransform().LocalPosition().z;
  // The place glides to its new spot. After 0.5 s it is still short of z 4, and 1.05 s in all
  // brings it there.
  EXPECT_LT(halfway, 4.f);
  Advance(0.55);
  EXPECT_FLOAT_EQ(placer->finalPos.Get()->GetTransform().LocalPosition().z, 4.f);

  // Raised as the event this time, which also shows the placer is subscribed. 0.9 is 0.15 from the
  // far step and 0.65 from the near one, so z becomes 6 and scale 2.
  LevelData::OnPowerProgressChanged.Raise(0.9f);
  Advance(1.05);
  const engine::Transform& t = placer->finalPos.Get()->GetTransform();
  EXPECT_FLOAT_EQ(t.LocalPosition().z, 6.f);
  EXPECT_FLOAT_EQ(t.LocalScale().x, 2.f);

  placer->_transformConfigs.clear();
  placer->OnPowerProgressChanged(0.5f);
  EXPECT_TRUE(Logged(engine::LogType::Error, "_transformConfigs is empty"));
}

}  // namespace
}  // namespace game
