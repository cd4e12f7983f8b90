// Fractured walls and death walls against real bricks and bodies.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/obstacle_death_wall.h"
#include "game/obstacles/obstacle_fractured_wall.h"
#include "game/ui/screens/level_failed_screen.h"
#include "tests/game/obstacles/run_scene.h"

namespace game {
namespace {

using obstacle_testing::RunSceneTest;

constexpr float kWallZ = 20.f;

class WallTest : public RunSceneTest {
 protected:
  void SetUp() override {
    RunSceneTest::SetUp();
    BuildRun();
  }
  // A 4 × 4 wall of kinematic bricks on "LevelStuff" at z = kWallZ, placed far (solid) as a placer would.
  ObstacleFracturedWall* MakeWall(ObstacleType kind, bool interactOnHit = false) {
    // The placer carries the world position and the wall hangs under it at the local origin.
    // Destroying the placer therefore removes the wall with all its bricks.
    engine::GameObject* placer = engine::GameObject::Create("Placer");
    placer->GetTransform().SetPosition({0.f, 0.f, kWallZ});
    engine::GameObject* root = engine::GameObject::Create("Wall", placer);
    auto* wall = root->AddComponent<ObstacleFracturedWall>();
    wall->type = kind;
    wall->interactOnHit = interactOnHit;
    wall->fullWallRoot = engine::GameObject::Create("Full", root);
    wall->bricksRoot = engine::GameObject::Create("Bricks", root);
    const int layer = engine::Layers::NameToLayer("LevelStuff");
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        engine::GameObject* b = engine::GameObject::Create("Brick", wall->bricksRoot);
        b->SetLayer(layer);
        b->GetTransform().SetLocalPosition({-1.5f + col, 1.f + row, 0.f});
        b->AddComponent<engine::BoxCollider>(glm::vec3(0.95f, 0.95f, 0.5f));
        auto* body = b->AddComponent<engine::Rigidbody>();
        // Bricks start kinematic and without gravity so the wall holds its shape. Being let go
        // means that both settings flip, which is what Dropped() looks for.
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        wall->_allBricks.emplace_back(b->AddComponent<Brick>());
      }
    // Called last, since the kind, the two roots and the brick list must already be set when the
    // wall prepares itself.
    wall->OnCreateObstacle();
    return wall;
  }
  // Puts the hero 4 units before the wall, at z 16. No frame runs here, so the wall does not react
  // until the test hits it or steps on.
  void HeroAtWall() { MoveHero({0.f, 0.f, kWallZ - 4.f}); }
  int Dropped(ObstacleFracturedWall* w) {
    int n = 0;
    // A brick counts only if it is marked as dropped and its body is also non-kinematic with
    // gravity on; the mark alone would not prove that it can move. Each true condition adds 1, so
    // a fully burst wall gives 16.
    for (auto& b : w->_allBricks) n += b->IsDroped() && !b->BrickBody()->IsKinematic() && b->BrickBody()->UseGravity();
    return n;
  }
};

TEST_F(WallTest, HeroBurstsAWallWithExactlyTheCostAndFailsJustBelowIt) {
  struct Case {
    float power;
    bool rage;
    bool bursts;
    float powerAfter;
  };
  // The wall costs 17. Power 17 is just enough and leaves 0, 60 leaves 43, and 16.9 fails. A
  // failed hit takes nothing, so 16.9 is still there afterwards.
  const Case kCases[] = {
      {17.f, false, true, 0.f},
      {0.f, true, true, 0.f},  // rage: through without cost
      {60.f, false, true, 43.f},
      {16.9f, false, false, 16.9f},  // last: the hero stays down
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.power << (c.rage ? " in rage" : ""));
    SetRage(c.rage);
    // Cleared for each case so that the 10 rage checked below can only come from this one hit.
    Level().CurrentRage = 0.f;
    SetPower(c.power);
    // Sends the hero 120 units back before the next wall is made. Left at the last wall he would
    // be within the 30 units at which a wall turns to bricks, and the new one might not start
    // solid.
    MoveHero({0.f, 0.f, -100.f});
    engine::Trace::ClearCaptured();
    ObstacleFracturedWall* wall = MakeWall(ObstacleType::FracturedWallBrick);
    HeroAtWall();
    wall->InteractWithObstacle();
    // Holds for the failing case too: the wall changes to its brick form on the hit, but Dropped()
    // shows that all its bricks stay in place.
    EXPECT_TRUE(wall->IsWallActivated());
    // In rage the hero keeps its own animation.
    EXPECT_EQ(HeroPlays(AnimatorState::AttackRH3), !c.rage);
    EXPECT_EQ(Haptics(), std::vector<std::string>{"soft"});
    EXPECT_FLOAT_EQ(Level().CurrentPower, c.powerAfter);
    const auto traced = Traced("obstacle");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0]["type"], "FracturedWallBrick");
    if (c.bursts) {
      EXPECT_TRUE(Failures().empty());
      EXPECT_EQ(traced[0]["outcome"], "burst");
      EXPECT_EQ(Sounds(), std::vector<std::string>{"PM_WallBrick"});
      EXPECT_EQ(Missions(), std::vector<std::string>{"BreakWallBrick"});
      EXPECT_EQ(PerfectTexts(), std::vector<std::string>{"WallHit"});
      // A burst gives 10 rage, except while the hero is already in rage, when nothing is added.
      EXPECT_EQ(Level().CurrentRage, c.rage ? 0.f : 10.f);
      ASSERT_FALSE(Traced("bars").empty());
      // The last bars entry must carry the power left after the cost, so the display ends on the
      // same value as the level data.
      EXPECT_FLOAT_EQ(Traced("bars").back()["power"].get<float>(), c.powerAfter);
      EXPECT_EQ(Dropped(wall), 16);
    } else {
      EXPECT_EQ(Failures(), std::vector<std::string>{"NoPower"});
      EXPECT_EQ(Level().failState, FailState::NoPower);
      EXPECT_EQ(traced[0]["outcome"], "fail");
      EXPECT_EQ(traced[0]["failState"], "NoPower");
      EXPECT_EQ(Sounds(), std::vector<std::string>{"PM_Punch"});
      EXPECT_TRUE(Missions().empty());
      EXPECT_EQ(Dropped(wall), 0);
    }
    wall->InteractWithObstacle();  // once per wall
    EXPECT_EQ(Traced("obstacle").size(), 1u);
    // All cases build at the same spot, so the old wall has to be gone at once, before the next
    // one is made there.
    engine::DestroyImmediate(wall->gameObject()->Parent());
  }
}

TEST_F(WallTest, BurstBricksFlyUpAndAwayAndFallOffBelowTheFloor) {
  SetPower(50.f);
  ObstacleFracturedWall* wall = MakeWall(ObstacleType::FracturedWallBrick);
  HeroAtWall();
  wall->InteractWithObstacle();
  Frames(3);
  int rising = 0;
  // The hero runs towards positive z, so a brick with positive y and z velocity is flying up and
  // away from him. At least one must do so; the others may fly sideways or fall.
  for (auto& b : wall->_allBricks) rising += b->BrickBody()->Velocity().y > 0.f && b->BrickBody()->Velocity().z > 0.f;
  EXPECT_GT(rising, 0);
  // Bricks switch themselves off once they are far enough below the road. Four seconds of free
  // fall is ample to get there, even for those thrown upwards.
  Advance(4.0);  // no floor under the test wall: everything drops past -20
  for (auto& b : wall->_allBricks) EXPECT_FALSE(b->gameObject()->ActiveSelf());
}

TEST_F(WallTest, WallTurnsToBricksWithin30UnitsUnlessItWaitsForAHit) {
  ObstacleFracturedWall* near = MakeWall(ObstacleType::FracturedWallStone);
  // Both walls stand in the same place, so one set of hero moves tests both and interactOnHit is
  // the only difference between them.
  ObstacleFracturedWall* onHit = MakeWall(ObstacleType::FracturedWallStone, true);
  EXPECT_FALSE(near->bricksRoot->ActiveSelf());
  EXPECT_TRUE(near->fullWallRoot->ActiveSelf());
  // The wall is at z 20, so this puts the hero at z -10.5, which is 30.5 units away; the next
  // move, to -9.5, makes it 29.5.
  MoveHero({0.f, 0.f, kWallZ - 30.5f});
  Frames(1);
  EXPECT_FALSE(near->IsWallActivated());
  MoveHero({0.f, 0.f, kWallZ - 29.5f});
  Frames(1);
  EXPECT_TRUE(near->IsWallActivated());
  EXPECT_TRUE(near->bricksRoot->ActiveSelf());
  EXPECT_FALSE(near->fullWallRoot->ActiveSelf());
  // Even with the hero standing right in it, the waiting wall stays solid. Only a hit, here by a
  // thrown body, turns it to bricks.
  MoveHero({0.f, 0.f, kWallZ});
  Frames(1);
  EXPECT_FALSE(onHit->IsWallActivated());
  onHit->InteractWithEnemyBody({0.f, 1.f, kWallZ}, {});
  EXPECT_TRUE(onHit->IsWallActivated());
}

TEST_F(WallTest, WallBurstByAThrownBodyIsNotTestedAgainByTheHero) {
  SetPower(0.f);
  ObstacleFracturedWall* wall = MakeWall(ObstacleType::FracturedWallGlass);
  // A body needs no power: all 16 bricks drop although the hero has 0. It earns its own mission in
  // place of the one for the material.
  wall->InteractWithEnemyBody({0.f, 1.f, kWallZ - 0.5f}, 30.f);
  EXPECT_EQ(Missions(), std::vector<std::string>{"BreakWallWithEnemy"});
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PM_WallGlass"});
  EXPECT_EQ(Dropped(wall), 16);
  HeroAtWall();
  // With power 0 a fresh wall would fail the hero here. As the body has already used up this one,
  // he passes without failure, cost, rage or a further mission.
  wall->InteractWithObstacle();
  EXPECT_TRUE(Failures().empty());
  EXPECT_EQ(Level().CurrentPower, 0.f);
  EXPECT_EQ(Level().CurrentRage, 0.f);
  EXPECT_EQ(Missions().size(), 1u);
}

TEST_F(WallTest, SoundsAndMissionsFollowTheKind) {
  struct Case {
    ObstacleType kind;
    const char* sound;
    std::vector<std::string> heroMissions, bodyMissions;
  };
  // Half walls behave like their full kinds. Money and gold walls have sounds but count for no
  // mission, whoever breaks them.
  const Case kCases[] = {
      {ObstacleType::FracturedWallBrickHalf, "PM_WallBrick", {"BreakWallBrick"}, {"BreakWallWithEnemy"}},
      {ObstacleType::FracturedWallFence, "PM_WallFence", {"BreakWallWood"}, {"BreakWallWithEnemy"}},
      {ObstacleType::FracturedWallStoneHalf, "PM_WallStone", {"BreakWallStone"}, {"BreakWallWithEnemy"}},
      {ObstacleType::FracturedWallMoney, "PM_WallMoney", {}, {}},
      {ObstacleType::FracturedWallGoldHalf, "PM_WallGold", {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Name(c.kind));
    // Topped up for each kind, because the hero's hit costs power and a failed hit would give
    // other sounds and no mission.
    SetPower(100.f);
    engine::Trace::ClearCaptured();
    MakeWall(c.kind)->InteractWithObstacle();
    EXPECT_EQ(Sounds(), std::vector<std::string>{c.sound});
    EXPECT_EQ(Missions(), c.heroMissions);
    engine::Trace::ClearCaptured();
    // Uses a second, fresh wall, since the first has been hit already and would ignore the body.
    MakeWall(c.kind)->InteractWithEnemyBody({0.f, 1.f, kWallZ}, {});
    EXPECT_EQ(Missions(), c.bodyMissions);
  }
}

class DeathWallTest : public RunSceneTest {
 protected:
  void SetUp() override {
    RunSceneTest::SetUp();
    BuildRun();
    placer = engine::GameObject::Create("Placer");
    // The sideways offset of 2 matters: the wall compares the hero's x with it to choose the hand
    // he strikes with.
    placer->GetTransform().SetLocalPosition({2.f, 0.f, 20.f});
    engine::GameObject* root = engine::GameObject::Create("DeathWall", placer);
    wall = root->AddComponent<ObstacleDeathWall>();
    wall->type = ObstacleType::DeathWall;
    wall->mainWall = engine::GameObject::Create("Main", root);
    engine::GameObject* panel = engine::GameObject::Create("Panel", root);
    panel->AddComponent<engine::BoxCollider>(glm::vec3(4.f, 4.f, 0.3f));
    // The loose panel waits kinematic and inactive beside the solid wall. A successful hit hides
    // the main wall and frees this body so that it can fly.
    wall->brokenWall = panel->AddComponent<engine::Rigidbody>();
    wall->brokenWall->SetIsKinematic(true);
    panel->SetActive(false);
    wall->shockFxRoot = engine::GameObject::Create("Shock", root);
    wall->fxParts.push_back(wall->shockFxRoot->AddComponent<engine::ParticleSystem>());
    wall->shockFxRoot->SetActive(false);
  }
  engine::GameObject* placer = nullptr;
  ObstacleDeathWall* wall = nullptr;
};

TEST_F(DeathWallTest, JustBelowTheCostTheHeroIsShockedAndStillPays) {
  // The cost is 50, so 49 falls one short. Unlike a fractured wall, this one takes the power even
  // on failure, and it stops at 0 instead of going to -1.
  SetPower(49.f);
  wall->InteractWithObstacle();
  EXPECT_EQ(Failures(), std::vector<std::string>{"NoPower"});
  EXPECT_EQ(Level().failState, FailState::NoPower);
  EXPECT_EQ(Level().CurrentPower, 0.f);
  EXPECT_EQ(Level().CurrentRage, 10.f);
  EXPECT_TRUE(PerfectTexts().empty()) << "no praise over a failed run";
  EXPECT_TRUE(wall->shockFxRoot->ActiveSelf());
  EXPECT_TRUE(wall->fxParts[0]->IsPlaying());
  // The order counts: the hero's punch is heard first, then the shock that answers it.
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"PM_Punch", "PM_WallDeathElectro"}));
  EXPECT_EQ(Haptics(), std::vector<std::string>{"medium"});
  EXPECT_FALSE(wall->isBrocken);
  EXPECT_TRUE(wall->mainWall->ActiveSelf());
}

TEST_F(DeathWallTest, WithTheCostThePanelFliesOffForward) {
  SetPower(50.f);
  // This has to come before the hit, since the side is chosen at that moment: x 3 against the
  // placer's 2 gives the left-hand attack.
  SteerHero(3.f);  // right of the placer (x 2): left-hand blow
  wall->InteractWithObstacle();
  EXPECT_TRUE(Failures().empty());
  EXPECT_EQ(Level().CurrentPower, 0.f);
  EXPECT_TRUE(wall->isBrocken);
  EXPECT_FALSE(wall->mainWall->ActiveSelf());
  EXPECT_TRUE(HeroPlays(AnimatorState::AttackLH2));
  EXPECT_EQ(Missions(), std::vector<std::string>{"KickIronDoor"});
  EXPECT_EQ(PerfectTexts(), std::vector<std::string>{"MetalWallHit"});
  EXPECT_FALSE(wall->brokenWall->IsKinematic());
  // The push shows up in the velocity only once physics has stepped, so the checks wait for it.
  Frames(2);
  EXPECT_GT(wall->brokenWall->Velocity().z, 1.f);
  EXPECT_GT(wall->brokenWall->Velocity().y, 0.f);
  EXPECT_FLOAT_EQ(wall->MaxVelocity(), glm::length(wall->brokenWall->Velocity()));
}

// The failure screen explains the failure of the level being played; the next level starts
// without a reason.
TEST_F(DeathWallTest, TheReasonOfAFailureStaysWithItsLevel) {
  EXPECT_EQ(LevelFailedScreen::CurrentFailState(), FailState::None);
  SetPower(0.f);
  wall->InteractWithObstacle();
  EXPECT_EQ(LevelFailedScreen::CurrentFailState(), FailState::NoPower);
  // Loading takes several frames, so the test waits for the trace entry before it reads the reason
  // again. Both the level data and the screen must be back to None.
  levels->GenerateNextLevel();
  ASSERT_TRUE(UntilTraced("level_loaded", 1)) << "the next level never loaded";
  EXPECT_EQ(Level().failState, FailState::None);
  EXPECT_EQ(LevelFailedScreen::CurrentFailState(), FailState::None);
}

TEST_F(DeathWallTest, AThrownBodyOnlyShocksAndTheHeroIsStillTested) {
  SetPower(10.f);
  // Bodies neither break the wall nor use it up. Each one sets off the shock sound again, and
  // Interacted() stays false.
  wall->InteractWithEnemyBody({}, {});
  wall->InteractWithEnemyBody({}, {});
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"PM_WallDeathElectro", "PM_WallDeathElectro"}));
  EXPECT_FALSE(wall->isBrocken);
  EXPECT_FALSE(wall->Interacted());
  // This is where it differs from a fractured wall: after two body hits the hero is still tested,
  // and 10 power against a cost of 50 fails him.
  wall->InteractWithObstacle();
  EXPECT_EQ(Failures(), std::vector<std::string>{"NoPower"});
}

}  // namespace
}  // namespace game
