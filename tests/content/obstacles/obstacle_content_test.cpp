// The shipped catalog: every kind builds into its handling class, its trigger areas reach it, and
// a body running through the track meets them through the physics.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "content/level/track_slot.h"
#include "content/obstacles/obstacle_catalog.h"
#include "content/obstacles/obstacle_templates.h"
#include "engine/physics/physics.h"
#include "game/character/trigger_listeners.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/loot_gem.h"
#include "game/obstacles/loot_power.h"
#include "game/obstacles/obstacle_cardboard_boxes.h"
#include "game/obstacles/obstacle_choose.h"
#include "game/obstacles/obstacle_death_wall.h"
#include "game/obstacles/obstacle_fractured_wall.h"
#include "game/obstacles/obstacle_jumper.h"
#include "game/obstacles/obstacle_placer.h"
#include "game/obstacles/obstacle_simple_block.h"
#include "game/obstacles/obstacle_treadmill.h"
#include "game/obstacles/tool_bubble.h"
#include "tests/game/obstacles/run_scene.h"

namespace content {
namespace {

using game::ObstacleType;
using game::obstacle_testing::RunSceneTest;

template <class T>
bool Is(game::ObstacleBase* o) {
  // Passes for T and classes derived from it; a null object gives false. The instances serve as
  // plain function pointers in the table below.
  return dynamic_cast<T*>(o) != nullptr;
}

class CatalogTest : public RunSceneTest {
 protected:
  // The catalogs are filled into the manager and tools of the built run, so both pointers have to
  // be set by then; placers made in the tests rely on the filled catalogs.
  void SetUp() override {
    RunSceneTest::SetUp();
    BuildRun();
    FillObstacleCatalog(*manager);
    FillToolsCatalog(*tools);
    segment = engine::GameObject::Create("Segment");
  }
  engine::GameObject* segment = nullptr;
};

TEST_F(CatalogTest, EveryOrdinaryKindBuildsIntoItsHandlingClass) {
  struct Case {
    ObstacleType kind;
    std::function<bool(game::ObstacleBase*)> handles;
    // The types that have to come out of the placer: a fixed kind yields itself, a random one a
    // choice from several.
    std::set<ObstacleType> placedKinds;
  };
  using W = game::ObstacleFracturedWall;
  const std::vector<Case> kCases = {
      {ObstacleType::BrickWall, Is<game::ObstacleBrickWall>, {ObstacleType::BrickWall}},
      {ObstacleType::OneDoorWall, Is<game::ObstacleOneDoorWall>, {ObstacleType::OneDoorWall}},
      {ObstacleType::OneDoorWallSingle, Is<game::ObstacleOneDoorWallSingle>, {ObstacleType::OneDoorWallSingle}},
      {ObstacleType::LandSaw, Is<game::ObstacleSaw>, {ObstacleType::LandSaw}},
      {ObstacleType::SimpleCubeSmall, Is<game::ObstacleSimpleBlock>, {ObstacleType::SimpleCubeSmall}},
      {ObstacleType::SimpleCubeMedium, Is<game::ObstacleSimpleBlock>, {ObstacleType::SimpleCubeMedium}},
      {ObstacleType::FracturedWallBrick, Is<W>, {ObstacleType::FracturedWallBrick}},
      {ObstacleType::FracturedWallBrickHalf, Is<W>, {ObstacleType::FracturedWallBrickHalf}},
      {ObstacleType::FracturedWallGlass, Is<W>, {ObstacleType::FracturedWallGlass}},
      {ObstacleType::FracturedWallGlassHalf, Is<W>, {ObstacleType::FracturedWallGlassHalf}},
      {ObstacleType::FracturedWallStone, Is<W>, {ObstacleType::FracturedWallStone}},
      {ObstacleType::FracturedWallStoneHalf, Is<W>, {ObstacleType::FracturedWallStoneHalf}},
      {ObstacleType::FracturedWallFence, Is<W>, {ObstacleType::FracturedWallFence}},
      {ObstacleType::FracturedWallMoney, Is<W>, {ObstacleType::FracturedWallMoney}},
      {ObstacleType::FracturedWallMoneyHalf, Is<W>, {ObstacleType::FracturedWallMoneyHalf}},
      {ObstacleType::FracturedWallGold, Is<W>, {ObstacleType::FracturedWallGold}},
      {ObstacleType::FracturedWallGoldHalf, Is<W>, {ObstacleType::FracturedWallGoldHalf}},
      {ObstacleType::CardboardBoxes, Is<game::ObstacleCardboardBoxes>, {ObstacleType::CardboardBoxes}},
      {ObstacleType::Barrels, Is<game::ObstacleCardboardBoxes>, {ObstacleType::Barrels}},
      {ObstacleType::WoodenBoxes, Is<game::ObstacleCardboardBoxes>, {ObstacleType::WoodenBoxes}},
      {ObstacleType::DeathWall, Is<game::ObstacleDeathWall>, {ObstacleType::DeathWall}},
      {ObstacleType::Jumper, Is<game::ObstacleJumper>, {ObstacleType::Jumper}},
      {ObstacleType::BonusJumper, Is<game::ObstacleJumper>, {ObstacleType::BonusJumper}},
      {ObstacleType::Treadmill, Is<game::ObstacleTreadmill>, {ObstacleType::Treadmill}},
      {ObstacleType::RandomFracturedFull, Is<W>,
       {ObstacleType::FracturedWallBrick, ObstacleType::FracturedWallGlass, ObstacleType::FracturedWallStone,
        ObstacleType::FracturedWallFence}},
      {ObstacleType::RandomFracturedHalf, Is<W>,
       {ObstacleType::FracturedWallBrickHalf, ObstacleType::FracturedWallGlassHalf, ObstacleType::FracturedWallStoneHalf}},
      {ObstacleType::RandomBoxes, Is<game::ObstacleCardboardBoxes>,
       {ObstacleType::CardboardBoxes, ObstacleType::Barrels, ObstacleType::WoodenBoxes}},
      {ObstacleType::RandomFracuredFullBonus, Is<W>, {ObstacleType::FracturedWallMoney, ObstacleType::FracturedWallGold}},
      {ObstacleType::RandomFracuredHalfBonus, Is<W>, {ObstacleType::FracturedWallMoneyHalf, ObstacleType::FracturedWallGoldHalf}},
  };
  // Ties the table to the catalog's list, so a kind added there without a row here fails.
  EXPECT_EQ(kCases.size(), OrdinaryKinds().size());
  for (const Case& c : kCases) {
    SCOPED_TRACE(game::Name(c.kind));
    std::set<ObstacleType> placed;
    // Repeated because random kinds choose anew for each placer. The set comparison below works
    // both ways: in twelve placements every listed type has to turn up and no other may.
    for (int i = 0; i < 12; ++i) {
      game::ObstaclePlacer* placer = AddObstaclePlacer(segment, {0.f, 0.f, 50.f}, c.kind);
      Frames(1);
      game::ObstacleBase* o = placer->CurrentObject();
      ASSERT_NE(o, nullptr);
      EXPECT_TRUE(c.handles(o));
      placed.insert(o->CurrentType());
      // Every trigger area of the copy leads to the copy.
      int triggers = 0;
      for (auto* link : o->gameObject()->GetComponentsInChildren<TriggerListenerObstacle>(true)) {
        // The cast turns the obstacle into its hook base before the addresses are compared, as the
        // link holds a hook pointer.
        EXPECT_EQ(link->ObstacleLink(), static_cast<ObstacleHook*>(o));
        ++triggers;
      }
      EXPECT_GE(triggers, 1);
      // The next copy goes to the same spot, so this one has to be gone first.
      engine::DestroyImmediate(placer->gameObject());
    }
    EXPECT_EQ(placed, c.placedKinds);
  }
  EXPECT_TRUE(logs.empty());
}

TEST_F(CatalogTest, FracturedWallsStaySolidUntilNearAndHoldTheirBricksOnLevelStuff) {
  for (ObstacleType kind : {ObstacleType::FracturedWallBrick, ObstacleType::FracturedWallGlassHalf, ObstacleType::FracturedWallFence}) {
    SCOPED_TRACE(game::Name(kind));
    // At z = 200 the wall is far from the hero, which keeps it in its waiting state for the checks
    // below.
    game::ObstaclePlacer* placer = AddObstaclePlacer(segment, {0.f, 0.f, 200.f}, kind);
    Frames(1);
    auto* wall = static_cast<game::ObstacleFracturedWall*>(placer->CurrentObject());
    EXPECT_FALSE(wall->IsWallActivated());
    EXPECT_TRUE(wall->fullWallRoot->ActiveInHierarchy());
    EXPECT_FALSE(wall->bricksRoot->ActiveInHierarchy());
    // The loop would pass on an empty list, so bricks have to be there. Waiting bricks are
    // kinematic, which keeps gravity from pulling the wall apart.
    ASSERT_FALSE(wall->_allBricks.empty());
    for (auto& b : wall->_allBricks) {
      EXPECT_EQ(b->gameObject()->Layer(), engine::Layers::NameToLayer("LevelStuff"));
      EXPECT_TRUE(b->BrickBody()->IsKinematic());
    }
    EXPECT_TRUE(wall->_fxLink.Valid());
  }
}

TEST_F(CatalogTest, EveryToolKindHasABubbleOfItsKind) {
  for (game::ToolType t : {game::ToolType::Hammer, game::ToolType::Umbrella, game::ToolType::Extinguisher, game::ToolType::KeyBlue,
                           game::ToolType::KeyRed, game::ToolType::KeyGreen, game::ToolType::ButtonBlue, game::ToolType::ButtonRed,
                           game::ToolType::ButtonGreen}) {
    SCOPED_TRACE(game::Name(t));
    const engine::Prefab* link = tools->GetToolBubbleForType(t);
    ASSERT_NE(link, nullptr);
    auto* bubble = engine::Instantiate<game::ToolBubbleBase>(*link, segment);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->Type(), t);
    // The hook reports the kind as a plain int while Type() gives the enum; both have to name the
    // same tool.
    EXPECT_EQ(static_cast<ToolBubbleHook*>(bubble)->ToolType(), static_cast<int>(t));
    EXPECT_NE(tools->GetToolByType(t), nullptr);
  }
}

TEST_F(CatalogTest, TrackSlotsGetTheirPlacers) {
  InstallObstacleFurnishers();
  struct Case {
    // The obstacle type travels as a plain number in the plan: 19 has to come out as DeathWall,
    // while 15 and 7 must leave the slot without a component. The third field turns a PowerFood
    // slot into the Big kind.
    TrackSlot plan;
    std::function<bool(engine::GameObject&)> placed;
  };
  const Case kCases[] = {
      {{TrackSlotKind::Obstacle, 19, false, 0},
       [](engine::GameObject& g) {
         auto* p = g.GetComponent<game::ObstaclePlacer>();
         return p && p->type == ObstacleType::DeathWall;
       }},
      {{TrackSlotKind::PowerFood, 0, true, 0},
       [](engine::GameObject& g) {
         auto* p = g.GetComponent<game::LootPowerPlacer>();
         return p && p->type == game::PowerLootType::Big;
       }},
      {{TrackSlotKind::Gem, 0, false, 0}, [](engine::GameObject& g) { return g.GetComponent<game::LootGemPlacer>() != nullptr; }},
      {{TrackSlotKind::Obstacle, 15, false, 0}, [](engine::GameObject& g) { return g.Components().size() == 0; }},
      {{TrackSlotKind::Obstacle, 7, false, 0}, [](engine::GameObject& g) { return g.Components().size() == 0; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << TrackSlotKindText(c.plan.kind) << " " << c.plan.obstacleType);
    engine::GameObject* slot = engine::GameObject::Create("Slot", segment);
    TrackSlots::Furnish(*slot, c.plan);
    EXPECT_TRUE(c.placed(*slot));
  }
  EXPECT_TRUE(Logged(engine::LogType::Error, "kind 15 is not an ordinary obstacle kind"));
  // Furnishers are registered globally through TrackSlots; left in place, they would also furnish
  // slots in later tests.
  TrackSlots::ClearFurnishers();
}

// A stand-in for the hero's body: its trigger carries the hero's listener and runs along +Z. The
// real hero keeps pace below the road, near enough to wake what waits for it, clear of triggers.
class RunnerTest : public CatalogTest {
 protected:
  static constexpr float kHeroBelow = -20.f;
  // The body is kinematic, so gravity and impacts don't move it and the tests set its position.
  // With a height of 2 and its centre at y = 1 the capsule spans y from 0 to 2, its foot on the
  // road.
  engine::GameObject* Runner() {
    engine::GameObject* g = engine::GameObject::Create("Runner");
    auto* body = g->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    auto* c = g->AddComponent<engine::CapsuleCollider>(0.5f, 2.f);
    c->SetIsTrigger(true);
    c->SetCenter({0.f, 1.f, 0.f});
    g->AddComponent<TriggerListenerPlayer>();
    return g;
  }
  // Moves runner and hero together and steps a frame after each move, so the physics sees every
  // position. A step of 0.4 is shorter than the capsule's width of 1, so consecutive positions
  // overlap and no thin trigger is skipped. From z = 0 to 22 this takes about 55 frames, and the
  // last position stays below toZ.
  void RunTo(engine::GameObject* runner, float toZ, float x = 0.f) {
    for (float z = runner->GetTransform().Position().z; z < toZ; z += 0.4f) {
      runner->GetTransform().SetPosition({x, 0.f, z});
      MoveHero({x, kHeroBelow, z});
      Frames(1);
    }
  }
};

TEST_F(RunnerTest, ARunThroughASegmentTakesThePickupsAndBurstsTheWall) {
  // 15 is below the 17 the wall takes, so the run depends on the food lying before it: 15 + 5 = 20
  // passes, and 3 remain.
  SetPower(15.f);
  AddLootPowerPlacer(segment, {0.f, 0.f, 5.f}, game::PowerLootType::Small);
  AddLootGemPlacer(segment, {0.f, 0.f, 8.f});
  AddObstaclePlacer(segment, {0.f, 0.f, 20.f}, ObstacleType::FracturedWallStone);
  Frames(1);
  RunTo(Runner(), 22.f);
  EXPECT_EQ(Level().GemsLooted, 1);
  EXPECT_TRUE(Failures().empty());
  EXPECT_FLOAT_EQ(Level().CurrentPower, 15.f + 5.f - 17.f);
  const auto traced = Traced("obstacle");
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0]["outcome"], "burst");
  EXPECT_TRUE(Has(Sounds(), "PM_WallStone"));
}

TEST_F(RunnerTest, WithoutTheFoodTheWallStopsTheRun) {
  // The same 15 as above with no food on the way, so the 17 can't be paid; comparing the whole
  // list also proves that the run fails just once.
  SetPower(15.f);
  AddObstaclePlacer(segment, {0.f, 0.f, 20.f}, ObstacleType::FracturedWallBrickHalf);
  Frames(1);
  RunTo(Runner(), 22.f);
  EXPECT_EQ(Failures(), std::vector<std::string>{"NoPower"});
}

TEST_F(RunnerTest, ADeathWallPanelKnockedOffBurstsTheWallBehindIt) {
  // Enough to pay for the death wall, whose panel can then fly on to the glass wall 20 units
  // behind.
  SetPower(100.f);
  AddObstaclePlacer(segment, {0.f, 0.f, 20.f}, ObstacleType::DeathWall);
  AddObstaclePlacer(segment, {0.f, 0.f, 40.f}, ObstacleType::FracturedWallGlass);
  Frames(1);
  // Ends short of 19, so the runner itself never gets near the wall at z = 40 and only the panel
  // can break it.
  RunTo(Runner(), 19.f);
  MoveHero({0.f, kHeroBelow, 0.f});  // the runner stops; the panel flies on
  Advance(1.5);
  const auto traced = Traced("obstacle");
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[0]["type"], "DeathWall");
  EXPECT_EQ(traced[0]["outcome"], "burst");
  EXPECT_EQ(traced[1]["type"], "FracturedWallGlass");
  EXPECT_EQ(traced[1]["outcome"], "burst_by_body");
  EXPECT_TRUE(Has(Missions(), "BreakWallWithEnemy"));
}

TEST_F(RunnerTest, TheToolTakenOnTheWayDecidesTheChoiceWall) {
  for (bool takeRight : {true, false}) {
    SCOPED_TRACE(takeRight ? "right tool" : "wrong tool");
    ResetRun();
    // The two rounds use different places, z = 100 and z = 200, so the second run starts clear of
    // the first wall.
    auto* placer = AddObstaclePlacer(segment, {0.f, 0.f, 100.f * (takeRight ? 1.f : 2.f)}, ObstacleType::BrickWall);
    Frames(1);
    auto* wall = static_cast<game::ObstacleBrickWall*>(placer->CurrentObject());
    // The lane is the x of a bubble whose tool is right or wrong as this round wants it; steering
    // there makes the runner take that tool.
    float lane = 0.f;
    for (auto& bubble : wall->GeneratedTools())
      if (wall->IsRightTool(bubble->Type()) == takeRight) lane = bubble->transform()->Position().x;
    engine::GameObject* runner = Runner();
    // Starts 14 units before the wall and runs to 1 unit before it; the bubble is taken within
    // this stretch.
    runner->GetTransform().SetPosition({lane, 0.f, placer->transform()->Position().z - 14.f});
    RunTo(runner, placer->transform()->Position().z - 1.f, lane);
    EXPECT_TRUE(wall->IsToolAllreadyLooted());
    EXPECT_EQ(wall->IsRightToolLooted(), takeRight);
    if (takeRight) {
      EXPECT_TRUE(Failures().empty());
      // The fresh run begins with 30, and the right tool adds 20.
      EXPECT_EQ(Level().CurrentPower, 30.f + 20.f);
      EXPECT_TRUE(HeroPlays(game::AnimatorState::TwoHandHit));
    } else {
      EXPECT_EQ(Level().failState, game::FailState::WrongChoose);
    }
    engine::DestroyImmediate(runner);
  }
}

}  // namespace
}  // namespace content
