// Every hit lands on all channels at once (a burst of pieces, a sound, a haptic, a shake scaled by
// the hit), the pieces are cosmetic (no bodies, their own randomness, pooled), and they leave the
// road sideways instead of coming back at the camera.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/obstacles/loot_templates.h"
#include "content/obstacles/obstacle_catalog.h"
#include "content/obstacles/obstacle_looks.h"
#include "content/obstacles/obstacle_templates.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/game_camera_controller.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/debris_bursts.h"
#include "game/obstacles/debris_pool.h"
#include "game/obstacles/loot_power.h"
#include "game/obstacles/obstacle_fractured_wall.h"
#include "game/obstacles/obstacle_manager.h"
#include "tests/game/obstacles/enemies/enemy_test_support.h"

namespace game {
namespace {

// Fixture for what a hit sets off. It adds a camera rig that can shake and a debris pool to the
// enemy scene, and the tests then read most results back from the captured trace lines, so a count
// covers whatever was logged since the last ClearCaptured.
class HitJuiceTest : public enemy_testing::EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    content::FillObstacleCatalog(*manager);
    content::AddDebrisPool(*manager->gameObject());
    // The run's camera rig, so hits have something to shake.
    engine::GameObject* rig = engine::GameObject::Create("CameraRig", managers);
    shaker = rig->AddComponent<GameCameraController>();
    shaker->mainCamera = engine::GameObject::Create("MainCamera", rig)->AddComponent<engine::Camera>();
    // Gives each camera position from 1 up to and including FinishBoss an empty config. Position 0
    // gets none, and neither would one added after FinishBoss.
    for (int v = 1; v <= static_cast<int>(CameraPosTypes::FinishBoss); ++v)
      shaker->_cameraConfigs.push_back({static_cast<CameraPosTypes>(v), {}});
    // Fill has to come after the rig is built: the next line expects the run to hold this very
    // shaker.
    run->Fill();
    ASSERT_EQ(run->camera, shaker);
    pool = manager->Debris();
    ASSERT_NE(pool, nullptr);
    SetPower(60.f);
    MoveHero({0.f, 0.f, 14.f});
    Frames(1);
    // Drops what the setup itself logged, since the tests count lines exactly, such as one
    // "debris" line for one wall.
    engine::Trace::ClearCaptured();
  }
  // Strengths of the shakes logged under one cause, in log order. Filtering by cause keeps a shake
  // from another source out of the count.
  static std::vector<float> Shakes(const std::string& cause) {
    std::vector<float> out;
    for (const auto& line : Traced("camera_shake"))
      if (line["cause"] == cause) out.push_back(line["strength"].get<float>());
    return out;
  }
  // Adds up the pieces over the captured bursts, so a hit that logs two bursts of 6 and 10 gives
  // 16, and one that logs none gives 0.
  static int DebrisPieces() {
    int n = 0;
    for (const auto& line : Traced("debris")) n += line["pieces"].get<int>();
    return n;
  }

  GameCameraController* shaker = nullptr;
  DebrisPool* pool = nullptr;
};

TEST_F(HitJuiceTest, EveryHitBurstsSoundsBuzzesAndShakesByItsWeight) {
  struct Case {
    ObstacleType kind;
    float shake;  // small things give a small jolt, walls a big one
  };
  const Case kCases[] = {
      {ObstacleType::CardboardBoxes, 0.08f}, {ObstacleType::WoodenBoxes, 0.08f},     {ObstacleType::Barrels, 0.08f},
      {ObstacleType::SimpleCubeSmall, 0.08f}, {ObstacleType::LandSaw, 0.08f},         {ObstacleType::Jumper, 0.06f},
      {ObstacleType::EnemyThug, 0.1f},        {ObstacleType::EnemyThugCrab, 0.08f},  {ObstacleType::FracturedWallBrick, 0.25f},
      {ObstacleType::FracturedWallGlass, 0.25f},
  };
  float z = 20.f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(Name(c.kind));
    // An earlier hit may have changed the run or the hero's power, so each case starts again from
    // a reset run with power 60.
    ResetRun();
    SetPower(60.f);
    MoveHero({0.f, 0.f, z - 8.f});  // short of every trigger: the hit comes from the test alone
    ObstacleBase* obstacle = Place<ObstacleBase>(c.kind, {0.f, 0.f, z});
    ASSERT_NE(obstacle, nullptr);
    // Obstacles stand at z 20, 60, 100 and so on, so a new one does not overlap the one hit before
    // it.
    z += 40.f;
    // Cleared after placing, so the checks below see only what the hit logs.
    engine::Trace::ClearCaptured();
    obstacle->InteractWithObstacle();
    EXPECT_FALSE(Haptics().empty());
    EXPECT_FALSE(Sounds().empty());
    EXPECT_GT(DebrisPieces(), 0);
    const auto shakes = Shakes(std::string(Name(c.kind)));
    // One hit must ask for one shake; two at the right strength would still fail.
    ASSERT_EQ(shakes.size(), 1u);
    EXPECT_FLOAT_EQ(shakes[0], c.shake);
    // The trace shows that a shake was asked for; this shows that the camera is really shaking.
    EXPECT_GT(shaker->ShakeStrength(), 0.f);
  }
}

TEST_F(HitJuiceTest, GlassBurstsIntoDozensOfSmallShardsThatShareOneMesh) {
  auto* wall = Place<ObstacleFracturedWall>(ObstacleType::FracturedWallGlass, {0.f, 0.f, 20.f});
  ASSERT_NE(wall, nullptr);
  MoveHero({0.f, 0.f, 16.f});
  wall->InteractWithObstacle();
  const auto debris = Traced("debris");
  ASSERT_EQ(debris.size(), 1u);
  EXPECT_EQ(debris[0]["kind"], "shards");
  EXPECT_GE(debris[0]["pieces"].get<int>(), 48);
  EXPECT_EQ(pool->InFlight(), debris[0]["pieces"].get<int>());
  int shards = 0;
  for (auto* r : pool->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
    // Renderers that are not drawn belong to no flying shard. The visible ones are counted and
    // must match InFlight at the end.
    if (!r->visible) continue;
    ++shards;
    EXPECT_EQ(r->GetMesh(), pool->shardMesh);
    // Extents are half sizes, so they are doubled and then scaled to the world: an extent of 0.5
    // at scale 0.3 gives a shard 0.3 long.
    const glm::vec3 size = r->GetMesh()->CachedBounds().Extents() * 2.f * r->transform()->LossyScale();
    EXPECT_LT(std::max({size.x, size.y, size.z}), 0.8f) << "a shard, not a pane";
  }
  EXPECT_EQ(shards, pool->InFlight());
  // The panes are gone from view; their bodies still fall as they always did.
  for (auto& brick : wall->_allBricks) {
    EXPECT_FALSE(brick->gameObject()->GetComponent<engine::MeshRenderer>()->visible);
    EXPECT_TRUE(brick->IsDroped());
  }
}

TEST_F(HitJuiceTest, PiecesAreNoBodiesDrawNothingFromTheGameRandomAndComeBackToThePool) {
  EXPECT_TRUE(pool->gameObject()->GetComponentsInChildren<engine::Collider>(true).empty());
  EXPECT_TRUE(pool->gameObject()->GetComponentsInChildren<engine::Rigidbody>(true).empty());
  // Taken before the first burst, to show later that even an overfull pool creates no new objects.
  const std::size_t objects = pool->gameObject()->ChildCount();

  // A burst of every kind leaves the game's stream where it was.
  engine::Random::Seed(77);
  // The first number after seed 77 is noted and the seed set again. If a burst took even one
  // number from the game's stream, the draw after the bursts would be the second one and differ.
  const std::uint64_t expected = engine::Random::NextU64();
  engine::Random::Seed(77);
  const WallFace face{{0.f, 0.f, 20.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, 10.f, 5.f};
  ShatterGlass(*pool, face, {0.f, 1.f, 20.f}, 80, glm::vec4(1.f));
  ChipBurst(*pool, {0.f, 1.f, 20.f}, 0.f, {0.f, 0.f, 1.f}, glm::vec4(1.f), 12, 5.f);
  engine::GameObject* brick = content::looks::AddMesh(root, "Brick", content::looks::SharedBox(glm::vec3(1.f, 0.5f, 0.5f), glm::vec4(1.f)),
                                                      {1.f, 1.f, 20.f});
  ThrowAsDebris(*pool, *brick->GetComponent<engine::MeshRenderer>(), RoadAt(face.foot, face.right), {{0.f, 1.f, 20.f}});
  EXPECT_EQ(engine::Random::NextU64(), expected);

  // More pieces than the pool holds take the oldest; nothing new is made.
  for (int i = 0; i < 3; ++i) ShatterGlass(*pool, face, {0.f, 1.f, 20.f}, 80, glm::vec4(1.f));
  // Three bursts of 80 make 240 pieces on top of those already flying. The check holds only while
  // the capacity is no larger than that total, so a much bigger pool needs more bursts here.
  EXPECT_EQ(pool->InFlight(), pool->Capacity());
  EXPECT_EQ(pool->gameObject()->ChildCount(), objects);
  // Four seconds outlast the life of the pieces, so the pool must be empty again.
  Advance(4.0);
  EXPECT_EQ(pool->InFlight(), 0);
}

TEST_F(HitJuiceTest, PiecesMoveOnAheadAndOffTheRoadNeverBackAtTheCamera) {
  const WallFace face{{0.f, 0.f, 20.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, 10.f, 5.f};
  ShatterGlass(*pool, face, {0.f, 1.5f, 20.f}, 80, glm::vec4(1.f));
  std::vector<glm::vec3> start, later;
  pool->PositionsInFlight(start);
  ASSERT_EQ(start.size(), 80u);
  Advance(0.8);
  pool->PositionsInFlight(later);
  // The loop below pairs the two lists by index, which only works while no shard has left the
  // flight in between.
  ASSERT_EQ(later.size(), start.size()) << "all still in flight after 0.8 s";
  int offTheRoad = 0;
  for (std::size_t i = 0; i < later.size(); ++i) {
    EXPECT_GE(later[i].z, start[i].z) << "shard " << i << " came back towards the camera";
    // Over the road a piece rests on it; only past the kerb does it drop below.
    if (std::fabs(later[i].x) < 4.5f) {
      EXPECT_GE(later[i].y, -0.01f) << "shard " << i;
    }
    // Counts shards more than 5 from the middle on either side. One is enough, as others may still
    // be over the road.
    offTheRoad += std::fabs(later[i].x) > 5.f;
  }
  EXPECT_GT(offTheRoad, 0);
}

TEST_F(HitJuiceTest, TakenFoodPopsAtTheHeroAndIsBackUnderTheFoodWhenDone) {
  engine::GameObject* copy = engine::Instantiate(content::FoodTemplate(PowerPackType::Protein, PowerLootType::Big), root);
  auto* food = copy->GetComponent<LootPower>();
  ASSERT_NE(food->visualRoot, nullptr);
  engine::GameObject* visual = food->visualRoot;
  // The scale before the pop, kept to check both the growth and the exact return to it.
  const glm::vec3 size = visual->GetTransform().LocalScale();
  food->OnLootPower();
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_TRUE(visual->ActiveInHierarchy()) << "still drawn while it pops";
  // The food object goes inactive at once, which would hide its children too, so the visual has to
  // hang on the hero to stay drawn.
  EXPECT_EQ(visual->GetTransform().Parent(), Hero()->transform());
  ASSERT_EQ(Traced("pickup_pop").size(), 1u);
  EXPECT_EQ(Traced("pickup_pop")[0]["what"], "food");
  Frames(4);
  // World scale is compared because the visual now has another parent.
  EXPECT_GT(glm::length(visual->GetTransform().LossyScale()), glm::length(size));
  Advance(0.4);
  // The visual must be back under its food at its first scale, or the food would come back without
  // it or at the wrong size.
  EXPECT_EQ(visual->Parent(), copy);
  EXPECT_EQ(visual->GetTransform().LocalScale(), size);
}

}  // namespace
}  // namespace game
