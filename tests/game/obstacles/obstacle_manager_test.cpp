/*
 * Checks how the manager turns the remote configuration and its template lists into the one prefab
 * to place. The fixture fills small packs with empty prefabs that differ only in name, so a test
 * configures a pack, asks for an obstacle and compares names. Pack choices follow each new
 * configuration, while the parsed amounts stay as first read. Other tests cover missing entries,
 * which give null and a logged error, and a scene with no run.
 */
#include "game/obstacles/obstacle_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "game/core/run_context.h"
#include "game/obstacles/loot_gem.h"
#include "game/obstacles/obstacle_simple_block.h"
#include "game/player_data/persisted_keys.h"
#include "tests/game/obstacles/obstacle_test_support.h"

namespace game {
namespace {

using obstacle_testing::Configure;
using obstacle_testing::ObstacleTest;

engine::Prefab Named(const std::string& name) {
  return engine::Prefab(name, [](engine::GameObject&) {});
}

class ObstacleManagerTest : public ObstacleTest {
 protected:
  void SetUp() override {
    ObstacleTest::SetUp();
    // The default pack has three armwrestlers, enough to show a cycle. The alien pack has no thug
    // on purpose, for the test of missing templates.
    EnemiesPackData defaults{EnemyPackType::Default,
                             {{ObstacleType::EnemyArmwrestler, {Named("w0"), Named("w1"), Named("w2")}},
                              {ObstacleType::EnemyThug, {Named("thug")}}}};
    EnemiesPackData alien{EnemyPackType::Alien,
                          {{ObstacleType::EnemyArmwrestler, {Named("a0"), Named("a1"), Named("a2")}}}};
    manager->_enemiesPacks = {defaults, alien};
    manager->_powerPackData = {
        {PowerPackType::Protein, {{PowerLootType::Small, {Named("shake")}}, {PowerLootType::Big, {Named("tub")}}}},
        {PowerPackType::MeatFood, {{PowerLootType::Small, {Named("wing")}}, {PowerLootType::Big, {Named("steak")}}}}};
  }
  // Asks for the next armwrestler and returns its name, or "none" for null. Each call is a real
  // draw: with the default pack it also moves the stored cycle on.
  std::string Opponent() {
    const engine::Prefab* p = manager->GetObstacleByType(ObstacleType::EnemyArmwrestler);
    return p ? p->Name() : "none";
  }
};

TEST_F(ObstacleManagerTest, PacksFallBackToTheirDefaults) {
  struct Case {
    int enemy, food;
    EnemyPackType enemyPack;
    PowerPackType foodPack;
  };
  // Unknown numbers such as 9 or -1 fall back to Default, and food pack 3 to Protein, but 0 is a
  // value of its own and gives None. Impostor is returned although the fixture has no such pack,
  // so the choice does not depend on the lists.
  const Case kCases[] = {
      {1, 1, EnemyPackType::Default, PowerPackType::Protein},  {9, 2, EnemyPackType::Default, PowerPackType::MeatFood},
      {-1, 3, EnemyPackType::Default, PowerPackType::Protein}, {0, 0, EnemyPackType::None, PowerPackType::None},
      {3, 2, EnemyPackType::Impostor, PowerPackType::MeatFood},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.enemy << "/" << c.food);
    Configure({{"enemyPackType", c.enemy}, {"foodPackType", c.food}});
    EXPECT_EQ(manager->CurrentEnemyPack(), c.enemyPack);
    EXPECT_EQ(manager->CurrentPackType(), c.foodPack);
  }
  Configure({{"foodPackType", 2}});
  ASSERT_NE(manager->GetLootPowerLink(PowerLootType::Big), nullptr);
  EXPECT_EQ(manager->GetLootPowerLink(PowerLootType::Big)->Name(), "steak");
}

TEST_F(ObstacleManagerTest, ArmwrestlersOfTheDefaultPackComeInACycleThatIsStored) {
  EXPECT_EQ(Opponent(), "w0");  // fresh install: the stored 1000 restarts the cycle
  EXPECT_EQ(Opponent(), "w1");
  EXPECT_EQ(Opponent(), "w2");
  EXPECT_EQ(Opponent(), "w0");
  // The stored number is the index to use next: after w0 it is 1, so the next call gives w1.
  EXPECT_EQ(ObstacleManager::TheLastRestler(), 1);

  // 3 is one past the last index of three templates, so the cycle starts over at w0 and stores 1.
  ObstacleManager::SetTheLastRestler(3);
  EXPECT_EQ(Opponent(), "w0");
  EXPECT_EQ(ObstacleManager::TheLastRestler(), 1);
  EXPECT_EQ(Opponent(), "w1");
}

TEST_F(ObstacleManagerTest, ArmwrestlersOfOtherPacksAreRandomAndLeaveTheCycleAlone) {
  Configure({{"enemyPackType", 2}});
  std::set<std::string> seen;
  // With equal chances, 60 draws miss one of the three names less than once in a billion runs.
  for (int i = 0; i < 60; ++i) seen.insert(Opponent());
  EXPECT_EQ(seen, (std::set<std::string>{"a0", "a1", "a2"}));
  // The stored cycle belongs to the default pack, so random draws must not even create its key.
  EXPECT_FALSE(Has(Keys::Lastarmrestler.name));
}

TEST_F(ObstacleManagerTest, GuessWallDrawsTheEntryFirstThenTheTemplate) {
  // The uneven lists, one template against five, tell the two ways of drawing apart. Entry first
  // gives "single" 1/2 of the time; one draw over all six templates would give 1/6.
  manager->_guesWall = {{ObstacleType::FracturedWallBrick, {Named("single")}},
                        {ObstacleType::FracturedWallGlass, {Named("g0"), Named("g1"), Named("g2"), Named("g3"), Named("g4")}}};
  int single = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) single += manager->GetRandomObstacle()->Name() == "single";
  // Over 4000 draws the share has a standard deviation of about 0.008, so 0.04 leaves room for
  // five of them and is still far from 1/6.
  EXPECT_NEAR(single / double(n), 0.5, 0.04);
}

TEST_F(ObstacleManagerTest, MissingEntriesLogAnErrorAndPlaceNothing) {
  struct Case {
    int enemyPack;
    ObstacleType type;
    const char* message;
  };
  // Three different gaps: no pack at all, a pack without the type, and a type that the default
  // pack does not list.
  const Case kCases[] = {
      {0, ObstacleType::EnemyThug, "no enemy pack None"},
      {2, ObstacleType::EnemyThug, "no EnemyThug templates in enemy pack Alien"},
      {1, ObstacleType::DeathWall, "no templates for DeathWall"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    logs.clear();
    Configure({{"enemyPackType", c.enemyPack}});
    EXPECT_EQ(manager->GetObstacleByType(c.type), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, c.message));
  }
  logs.clear();
  EXPECT_EQ(manager->GetRandomObstacle(), nullptr);
  EXPECT_EQ(manager->GetFinishWall(), nullptr);
  // One error for each of the two calls, with the guess wall and finish wall lists left empty.
  EXPECT_EQ(logs.size(), 2u);
}

TEST_F(ObstacleManagerTest, AmountsAreParsedOnceForTheLifeOfTheManager) {
  Configure({{"hitConfig", R"({"hitWallPower": -25})"}});
  EXPECT_EQ(manager->AddPowerData().hitWallPower, -25.f);
  Configure({{"hitConfig", R"({"hitWallPower": -30})"}});
  // The first read fixed the amounts at -25, so the later -30 has no effect.
  EXPECT_EQ(manager->AddPowerData().hitWallPower, -25.f);
  Configure({{"chestKeyChance", "[30]"}});
  // KeyChance is asked for here for the first time in this test, yet the new 30 does not show up
  // in it.
  EXPECT_EQ(manager->KeyChance(), (std::vector<float>{50.f, 5.f}));
}

TEST_F(ObstacleManagerTest, DebugPackStepsFollowTheConfiguration) {
  int raised = 0;
  auto sub = ObstacleManager::OnEnemyPackChanged.Subscribe([&] { ++raised; });
  manager->ChangeEnemyPack();
  manager->ChangePickUps();
  EXPECT_EQ(manager->CurrentEnemyPack(), EnemyPackType::Default);
  EXPECT_EQ(manager->CurrentPackType(), PowerPackType::Protein);
  // With no debug change made, the steps leave both packs as configured and raise no event.
  EXPECT_EQ(raised, 0);
}

// Outside the Main scene (a gym room, a bare test) there is no run: obstacles skip every owner,
// still report what happened, and the catalog reads the configuration's defaults.
TEST_F(ObstacleManagerTest, WithoutARunObstaclesSkipTheOwnersQuietly) {
  ASSERT_EQ(RunContext::Current(), nullptr);
  EXPECT_EQ(manager->KeyChance(), (std::vector<float>{50.f, 5.f}));
  EXPECT_EQ(manager->CurrentEnemyPack(), EnemyPackType::Default);
  engine::GameObject* root = engine::GameObject::Create("Root");
  root->AddComponent<ObstacleSimpleBlock>()->InteractWithObstacle();
  root->AddComponent<LootGem>()->OnLootGem();
  ObstacleBase::FailLevel(FailState::NoPower, false, true);
  // Of the three calls above, one leaves an "obstacle" line; the bars and haptics, which belong to
  // a run, get nothing.
  EXPECT_EQ(Traced("obstacle").size(), 1u);
  EXPECT_TRUE(Traced("bars").empty());
  EXPECT_TRUE(Traced("haptic").empty());
  EXPECT_TRUE(logs.empty());
}

TEST_F(ObstacleManagerTest, ASecondManagerIsNotRegistered) {
  engine::GameObject* other = engine::GameObject::Create("Other");
  other->AddComponent<ObstacleManager>();
  // The first manager stays the instance; the second only logs an error.
  EXPECT_EQ(ObstacleManager::Instance(), manager);
  EXPECT_TRUE(Logged(engine::LogType::Error, "One or more instance of ObstacleManager"));
}

}  // namespace
}  // namespace game
