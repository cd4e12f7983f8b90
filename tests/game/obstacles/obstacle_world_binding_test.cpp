/*
 * Checks that the obstacle code can run through ObstacleWorld when the managers behind it are
 * absent. Queries then return neutral values, settings come from built-in defaults, and obstacles
 * and loot can be triggered without logging anything.
 */
#include "game/obstacles/obstacle_world_binding.h"

#include <gtest/gtest.h>

#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/loot_gem.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_simple_block.h"
#include "game/obstacles/obstacle_world.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

// Bound to a scene without a level, a hero or a wallet: every request is skipped, nothing breaks.
class BindingTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Prefs::UseMemory();
    BindObstacleWorld();
  }
  // Unbinds before the base class tears down, so the binding does not outlast the scene.
  void TearDown() override {
    UnbindObstacleWorld();
    EngineTest::TearDown();
  }
};

TEST_F(BindingTest, AbsentManagersAreSkippedAndTheConfigurationGivesItsDefaults) {
  EXPECT_FALSE(ObstacleWorld::HasPlayer());
  EXPECT_EQ(ObstacleWorld::CurrentPower(), 0.f);
  EXPECT_FALSE(ObstacleWorld::LevelStarted());
  EXPECT_EQ(ObstacleWorld::ConfigText("chestKeyChance", ""), "[50, 5]");
  EXPECT_EQ(ObstacleWorld::ConfigInt("jumperHint", -7), 2);
  // The caller's fallback counts only for keys without a built-in default: jumperHint ignores -7
  // and gives 2, while this unknown key returns -7.
  EXPECT_EQ(ObstacleWorld::ConfigInt("noSuchKey", -7), -7);

  engine::GameObject* root = engine::GameObject::Create("Root");
  auto* manager = root->AddComponent<ObstacleManager>();
  EXPECT_EQ(manager->KeyChance(), (std::vector<float>{50.f, 5.f}));
  EXPECT_EQ(manager->CurrentEnemyPack(), EnemyPackType::Default);
  root->AddComponent<ObstacleSimpleBlock>()->InteractWithObstacle();
  root->AddComponent<LootGem>()->OnLootGem();
  ObstacleWorld::LevelFailed(FailState::NoPower, false, true);
  EXPECT_EQ(ObstacleWorld::LastFailState, FailState::NoPower);
  EXPECT_TRUE(logs.empty());
}

}  // namespace
}  // namespace game
