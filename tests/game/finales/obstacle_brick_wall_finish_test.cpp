#include "game/finales/obstacle_brick_wall_finish.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/finales/finish_walls.h"
#include "content/level/track_slot.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/game_camera_controller.h"
#include "game/character/trigger_listeners.h"
#include "game/core/run_context.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_placer.h"
#include "game/player_data/persisted_keys.h"
#include "game/progression/upgrade_manager.h"
#include "tests/game/obstacles/run_scene.h"

namespace game {
namespace {

constexpr float kSpacing = 6.f;

// A row of finish walls along +Z in the run scene, with an upgrade manager and no hero on the
// track (tests that need one bring a stand-in).
class FinishWallTest : public obstacle_testing::RunSceneTest {
 protected:
  void SetUp() override {
    RunSceneTest::SetUp();
    walls.clear();
    BuildRun();
    controller->CleanPlayer();
    upgrades = engine::GameObject::Create("UpgradeManager", managers)->AddComponent<UpgradeManager>();
    upgrades->xUpConfig.xUpStart = 1.f;
    upgrades->xUpConfig.upgradeStep = {0.1f, 0.05f, 3, {}};
    run->Fill();
    level = &Level();
    level->SetLevelState(LevelDataState::Started);
    row = engine::GameObject::Create("Row");
    engine::Trace::ClearCaptured();
  }

  void SetLevels(int power, int xUp) {
    Set(Keys::FitUpLevel0, power);
    Set(Keys::FitUpLevel2, xUp);
  }
  void SpawnWalls(int count) {
    const auto templates = content::FinishWallTemplates();
    for (int i = 0; i < count; ++i) {
      const float z = 20.f + kSpacing * static_cast<float>(walls.size());
      engine::GameObject* copy = engine::Instantiate(templates[walls.size() % templates.size()],
                                                     glm::vec3(0.f, 0.f, z), glm::quat(1.f, 0.f, 0.f, 0.f), row);
      auto* wall = copy->GetComponent<ObstacleBrickWallFinish>();
      wall->OnCreateObstacle();
      walls.push_back(wall);
    }
  }
  // The hero crosses the finish line: the reach is counted, then the state moves on.
  void CrossFinishLine(float power) {
    level->SetPower(power);
    level->UpdateMaxWallHit();
    level->SetLevelState(LevelDataState::FinishLine);
  }
  // The hero runs into each wall in turn until the level ends; returns how many it reached.
  int PushThrough() {
    int reached = 0;
    for (auto* wall : walls) {
      if (level->LevelState() == LevelDataState::Finished) break;
      wall->InteractWithObstacle();
      ++reached;
      Frames(1);
    }
    return reached;
  }
  static std::string Text(const ObstacleBrickWallFinish* w) { return w->planeText->Text(); }
  static float Alpha(const ObstacleBrickWallFinish* w) { return w->planeText->GetColor().a; }

  UpgradeManager* upgrades = nullptr;
  LevelData* level = nullptr;
  engine::GameObject* row = nullptr;
  std::vector<ObstacleBrickWallFinish*> walls;
};

TEST_F(FinishWallTest, WallsBeyondTheXUpLevelAreClosedDoors) {
  SetLevels(10, 3);
  SpawnWalls(15);
  ASSERT_EQ(level->finishWallSpawned, 15);
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE("wall " + std::to_string(i + 1));
    const ObstacleBrickWallFinish* w = walls[static_cast<std::size_t>(i)];
    EXPECT_EQ(w->thisWallIndex, i + 1);
    const bool open = i < 3;
    EXPECT_EQ(w->isBlockedDOor, !open);
    EXPECT_EQ(w->blockDoor->ActiveSelf(), !open);
    EXPECT_EQ(w->planeText->gameObject()->ActiveSelf(), open);
    EXPECT_EQ(w->fullWall->ActiveSelf(), open);
    EXPECT_FALSE(w->bricksRoot->ActiveSelf());
    if (open) {
      EXPECT_EQ(Text(w), ObstacleBrickWallFinish::BoardText(upgrades->GetValueForXUpUpgrade(i + 1)));
    }
  }
  EXPECT_EQ(Text(walls[0]), "X1.0");
  EXPECT_EQ(Text(walls[1]), "X1.1");
  EXPECT_EQ(Text(walls[2]), "X1.2");
}

TEST(FinishWallBoard, ShowsOneDecimal) {
  const struct {
    float value;
    const char* text;
  } kCases[] = {{2.f, "X2.0"}, {1.5f, "X1.5"}, {1.25f, "X1.3"}, {10.f, "X10.0"}, {1.04f, "X1.0"}, {0.f, "X0.0"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ObstacleBrickWallFinish::BoardText(c.value), c.text);
  }
}

// The row run through end to end: how far the hero gets, where it stops, what it earns.
TEST_F(FinishWallTest, TheReachDecidesWhereTheLevelEnds) {
  const struct {
    const char* name;
    int powerLevel, xUpLevel;
    float power;
    int reached, shift;
  } kCases[] = {
      {"full power, ten power levels", 10, 20, 1.f, 10, 0},
      {"bar just over half", 10, 20, 0.55f, 6, 0},
      {"reach 18 of 15 walls", 18, 20, 1.f, 15, 3},
      {"x-up level caps the reach", 30, 4, 1.f, 4, 0},
      {"no power left", 5, 20, 0.f, 1, 0},
  };
  bool first = true;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    SetLevels(c.powerLevel, c.xUpLevel);
    SpawnWalls(15);
    CrossFinishLine(c.power);
    EXPECT_EQ(PushThrough(), c.reached);
    EXPECT_EQ(level->LevelState(), LevelDataState::Finished);
    EXPECT_EQ(level->maxWallHit, c.reached);
    EXPECT_EQ(level->maxWallLeft, 0);
    EXPECT_EQ(level->addToStartIndex, c.shift);
    // The reward is what the last wall burst showed.
    const ObstacleBrickWallFinish* last = walls[static_cast<std::size_t>(c.reached - 1)];
    EXPECT_FLOAT_EQ(level->gemsXUP(), last->xUp);
    EXPECT_FLOAT_EQ(level->gemsXUP(), upgrades->GetValueForXUpUpgrade(c.shift + c.reached));

    const auto reach = Traced("finish_walls");
    ASSERT_EQ(reach.size(), 1u);
    EXPECT_EQ(reach[0]["reach"], c.shift + c.reached);
    EXPECT_EQ(reach[0]["shift"], c.shift);
    const auto hits = Traced("finish_wall_hit");
    ASSERT_EQ(hits.size(), static_cast<std::size_t>(c.reached));
    EXPECT_EQ(hits.back()["index"], c.reached);
    EXPECT_EQ(hits.back()["left"], 0);
  }
}

TEST_F(FinishWallTest, AShiftRenumbersEveryBoard) {
  SetLevels(18, 20);
  SpawnWalls(15);
  CrossFinishLine(1.f);
  EXPECT_EQ(Text(walls[0]), ObstacleBrickWallFinish::BoardText(upgrades->GetValueForXUpUpgrade(4)));
  EXPECT_EQ(Text(walls[14]), ObstacleBrickWallFinish::BoardText(upgrades->GetValueForXUpUpgrade(18)));
  EXPECT_FLOAT_EQ(walls[14]->xUp, upgrades->GetValueForXUpUpgrade(18));
}

TEST_F(FinishWallTest, AShiftPastTheXUpLevelClosesTheWallsItPushesBeyond) {
  SetLevels(18, 16);
  SpawnWalls(15);
  for (auto* w : walls) w->OnFinishWallsUpdateIndex(3);
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(walls[static_cast<std::size_t>(i)]->isBlockedDOor, i + 1 + 3 > 16);
  }
}

TEST_F(FinishWallTest, BoardsFadeInAtTheFinishLineAndFlyOffWhenHit) {
  SetLevels(3, 3);
  SpawnWalls(2);
  EXPECT_EQ(Alpha(walls[0]), 0.f);
  CrossFinishLine(1.f);
  Advance(0.15);
  EXPECT_GT(Alpha(walls[0]), 0.f);
  EXPECT_LT(Alpha(walls[0]), 1.f);
  Advance(0.2);
  EXPECT_EQ(Alpha(walls[0]), 1.f);

  // Made after the finish line: shown at once.
  SpawnWalls(1);
  EXPECT_EQ(Alpha(walls[2]), 1.f);

  walls[0]->InteractWithObstacle();
  Advance(0.35);
  EXPECT_EQ(Alpha(walls[0]), 0.f);
  EXPECT_FLOAT_EQ(walls[0]->planeText->transform()->LocalPosition().y, 11.f);
  EXPECT_EQ(Alpha(walls[1]), 1.f);
}

TEST_F(FinishWallTest, AHitLoosensEveryBrickOnceAndThrowsTheNearOnesUp) {
  SetLevels(5, 5);
  SpawnWalls(3);
  CrossFinishLine(1.f);
  ObstacleBrickWallFinish* wall = walls[0];
  EXPECT_FALSE(wall->IsWallActivated());
  wall->InteractWithObstacle();
  EXPECT_TRUE(wall->IsWallActivated());
  EXPECT_TRUE(wall->bricksRoot->ActiveSelf());
  EXPECT_FALSE(wall->fullWall->ActiveSelf());
  Frames(3);
  ASSERT_FALSE(wall->_allBricks.empty());
  int thrown = 0;
  for (const auto& ref : wall->_allBricks) {
    Brick* brick = ref.Get();
    ASSERT_NE(brick, nullptr);
    EXPECT_TRUE(brick->IsDroped());
    EXPECT_FALSE(brick->BrickBody()->IsKinematic());
    EXPECT_TRUE(brick->BrickBody()->UseGravity());
    if (brick->BrickBody()->Velocity().y > 2.f) ++thrown;
  }
  // A hole through the middle flies; the rest slumps where it stood.
  EXPECT_GT(thrown, 3);
  EXPECT_LT(thrown, static_cast<int>(wall->_allBricks.size()) / 2);
  // The next wall is untouched.
  walls[1]->LayAllBricks();
  EXPECT_FALSE(walls[1]->_allBricks[0]->IsDroped());

  // Once only.
  const int left = level->maxWallLeft;
  wall->InteractWithObstacle();
  EXPECT_EQ(level->maxWallLeft, left);
  EXPECT_EQ(Traced("finish_wall_hit").size(), 1u);
}

// Copying a row costs only the solid faces: the bricks follow a few a frame for the whole row,
// in the template's slots, and a wall the hero reaches first lays the rest at once.
TEST_F(FinishWallTest, BricksAreLaidAFewAFrameAndAllBeforeTheWallTurnsLoose) {
  SetLevels(5, 4);
  SpawnWalls(5);
  for (const auto* w : walls) {
    ASSERT_NE(w->brickSlots, nullptr);
    EXPECT_TRUE(w->_allBricks.empty());
  }
  const std::size_t perWall = walls[0]->brickSlots->size();
  // Reached before its turn came: the whole wall at once, and it shows.
  walls[3]->SetIsWallActivated(true);
  EXPECT_EQ(walls[3]->_allBricks.size(), perWall);
  EXPECT_TRUE(walls[3]->bricksRoot->ActiveSelf());

  std::size_t laid = perWall;
  for (int frame = 0; frame < 40; ++frame) {
    Frames(1);
    std::size_t now = 0;
    for (const auto* w : walls) now += w->_allBricks.size();
    EXPECT_LE(now - laid, static_cast<std::size_t>(ObstacleBrickWallFinish::kBricksPerFrame)) << "frame " << frame;
    laid = now;
  }
  for (std::size_t i = 0; i < walls.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const ObstacleBrickWallFinish* w = walls[i];
    // Closed doors never show bricks, so they lay none.
    ASSERT_EQ(w->isBlockedDOor, i == 4);
    ASSERT_EQ(w->_allBricks.size(), w->isBlockedDOor ? 0u : perWall);
    if (i != 3 && !w->isBlockedDOor) {
      EXPECT_FALSE(w->bricksRoot->ActiveSelf());
      EXPECT_TRUE(w->fullWall->ActiveSelf());
    }
    for (std::size_t b = 0; b < w->_allBricks.size(); ++b) {
      const Brick* brick = w->_allBricks[b].Get();
      ASSERT_NE(brick, nullptr);
      EXPECT_EQ(brick->gameObject()->Parent(), w->bricksRoot.Get());
      EXPECT_EQ(brick->transform()->LocalPosition(), (*w->brickSlots)[b].centre);
      EXPECT_EQ(brick->gameObject()->Layer(), engine::Layers::NameToLayer("LevelStuff"));
    }
  }
}

// Bodies are made when a wall turns loose, never when its bricks are laid, so a wall laid long
// before the hit and one laid at the hit fly apart exactly alike.
TEST_F(FinishWallTest, ABurstThrowsBricksAlikeWhetherTheyWereLaidEarlyOrAtTheHit) {
  SetLevels(10, 10);
  SpawnWalls(1);
  Frames(10);
  ASSERT_TRUE(walls[0]->BricksLaid());
  SpawnWalls(1);
  ASSERT_TRUE(walls[1]->_allBricks.empty());
  CrossFinishLine(1.f);
  walls[0]->InteractWithObstacle();
  walls[1]->InteractWithObstacle();
  Frames(5);
  ASSERT_EQ(walls[0]->_allBricks.size(), walls[1]->_allBricks.size());
  const glm::vec3 apart = walls[1]->transform()->Position() - walls[0]->transform()->Position();
  int flying = 0;
  for (std::size_t b = 0; b < walls[0]->_allBricks.size(); ++b) {
    SCOPED_TRACE(b);
    Brick* early = walls[0]->_allBricks[b].Get();
    Brick* atHit = walls[1]->_allBricks[b].Get();
    ASSERT_NE(early, nullptr);
    ASSERT_NE(atHit, nullptr);
    EXPECT_NEAR(glm::length(atHit->transform()->Position() - apart - early->transform()->Position()), 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(atHit->BrickBody()->Velocity() - early->BrickBody()->Velocity()), 0.f, 1e-3f);
    flying += early->BrickBody()->Velocity().y > 2.f;
  }
  EXPECT_GT(flying, 3);
}

TEST_F(FinishWallTest, TheBurstEffectAppearsAtTheHoleAndGoes) {
  SetLevels(5, 5);
  SpawnWalls(2);
  CrossFinishLine(1.f);
  // Pooled copies live under the effects pool's own root, which outlives scene loads.
  const auto bursts = [] {
    std::vector<engine::GameObject*> out;
    if (engine::GameObject* pool = engine::GameObject::FindPath("ParticlesPool"))
      for (const auto& child : pool->Children())
        if (child->Name() == "FinishWallBurstFx") out.push_back(child.get());
    return out;
  };
  const auto effects = [&] {
    int n = 0;
    for (engine::GameObject* b : bursts()) n += b->ActiveSelf() ? 1 : 0;
    return n;
  };
  const auto copies = [&] { return static_cast<int>(bursts().size()); };
  for (int hit = 0; hit < 2; ++hit) {
    SCOPED_TRACE(hit);
    walls[static_cast<std::size_t>(hit)]->InteractWithObstacle();
    Frames(1);
    EXPECT_EQ(effects(), 1);
    // The first burst, finished, plays again at the next wall rather than a second being built.
    EXPECT_EQ(copies(), 1);
    // Without a hero the burst point is the board's height at the wall itself.
    for (engine::GameObject* child : bursts()) {
      const glm::vec3 at = child->transform()->Position() - walls[static_cast<std::size_t>(hit)]->transform()->Position();
      EXPECT_NEAR(glm::length(at - glm::vec3(0.f, 2.5f, 0.f)), 0.f, 1e-4f);
    }
    Advance(3.0);
    EXPECT_EQ(effects(), 0);
  }
}

// Runs along +Z at a steady speed, as the track follower would carry the hero.
class Runner : public engine::Component {
 public:
  float speed = 30.f;
  void Update() override {
    transform()->SetPosition(transform()->Position() + glm::vec3(0.f, 0.f, speed * engine::Time::DeltaTime()));
  }
};

TEST_F(FinishWallTest, AHeroRunningThroughTheRowIsStoppedByItsLastWall) {
  SetLevels(4, 10);
  SpawnWalls(8);
  CrossFinishLine(1.f);
  engine::GameObject* hero = engine::GameObject::Create("Hero");
  hero->transform()->SetPosition({0.f, 1.f, 0.f});
  hero->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  hero->AddComponent<engine::CapsuleCollider>(0.5f, 2.f)->SetIsTrigger(true);
  hero->AddComponent<TriggerListenerPlayer>();
  auto* runner = hero->AddComponent<Runner>();
  while (level->LevelState() != LevelDataState::Finished && hero->transform()->Position().z < 100.f) Frames(1);
  runner->speed = 0.f;

  EXPECT_EQ(level->LevelState(), LevelDataState::Finished);
  const auto hits = Traced("finish_wall_hit");
  ASSERT_EQ(hits.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hits[static_cast<std::size_t>(i)]["index"], i + 1);
  // Stopped in front of the fourth wall's plane, short of the fifth wall's trigger.
  EXPECT_LT(hero->transform()->Position().z, walls[3]->transform()->Position().z);
  EXPECT_FALSE(walls[4]->Interacted());
}

// The row as the player sees it: white numbers on boards of the palette's colours in turn, the
// camera told which wall comes next, and the last punch in a short slow motion that gives the
// clock back.
TEST_F(FinishWallTest, BoardsTakeThePaletteTheCameraWatchesTheNextWallAndTheLastPunchSlows) {
  engine::GameObject* rig = engine::GameObject::Create("GameCamera", managers);
  auto* camera = rig->AddComponent<GameCameraController>();
  camera->mainCamera = engine::GameObject::Create("MainCamera", rig)->AddComponent<engine::Camera>();
  camera->_cameraConfigs = {{CameraPosTypes::BeforeStart, {}}, {CameraPosTypes::FinishLineWalls, {}}};
  camera->finishTabloColors = {{1.f, 0.f, 0.f, 1.f}, {0.f, 1.f, 0.f, 1.f}, {0.f, 0.f, 1.f, 1.f}};
  run->Fill();
  Frames(1);
  SetLevels(3, 10);
  SpawnWalls(5);
  for (std::size_t i = 0; i < walls.size(); ++i) {
    SCOPED_TRACE(i);
    const auto* board = walls[i]->wallPlane->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(board->PropertyBlock().GetColor("_Color"), camera->GetTabloColor(static_cast<int>(i)));
    const engine::Color text = walls[i]->planeText->GetColor();
    EXPECT_EQ(glm::vec3(text.r, text.g, text.b), glm::vec3(1.f));
  }
  CrossFinishLine(1.f);
  EXPECT_EQ(camera->FinaleTarget(), walls[0]->gameObject());
  walls[0]->InteractWithObstacle();
  EXPECT_EQ(camera->FinaleTarget(), walls[1]->gameObject());
  walls[1]->InteractWithObstacle();
  EXPECT_EQ(camera->FinaleTarget(), walls[2]->gameObject());
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
  walls[2]->InteractWithObstacle();
  ASSERT_EQ(level->LevelState(), LevelDataState::Finished);
  // The last wall stays in view, and the punch plays slowly for a moment of real time.
  EXPECT_EQ(camera->FinaleTarget(), walls[2]->gameObject());
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), ObstacleBrickWallFinish::kLastPunchTimeScale);
  Advance(ObstacleBrickWallFinish::kLastPunchSeconds + 0.1);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
  const auto scales = Traced("time_scale");
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_FLOAT_EQ(scales[1]["scale"].get<float>(), 1.f);
}

TEST_F(FinishWallTest, AnEndedLevelIgnoresFurtherWalls) {
  SetLevels(2, 5);
  SpawnWalls(4);
  CrossFinishLine(1.f);
  EXPECT_EQ(PushThrough(), 2);
  walls[2]->InteractWithObstacle();
  EXPECT_EQ(level->maxWallLeft, 0);
  EXPECT_FALSE(walls[2]->IsWallActivated());
}

TEST_F(FinishWallTest, WithoutALevelTheWallLogsAndKeepsItsLook) {
  run->levelManager = nullptr;  // between levels: no record to count in
  SpawnWalls(1);
  EXPECT_TRUE(Logged(engine::LogType::Error, "ObstacleBrickWallFinish: no current level"));
  EXPECT_EQ(walls[0]->thisWallIndex, 0);
  walls[0]->InteractWithObstacle();
  EXPECT_FALSE(walls[0]->IsWallActivated());
}

TEST_F(FinishWallTest, FinishWallSlotsPlaceNumberedWallsFromTheCatalog) {
  SetLevels(5, 5);
  manager->_finishWalls = content::FinishWallTemplates();
  content::InstallFinishWallFurnisher();
  for (int i = 0; i < 3; ++i) {
    auto* slot = engine::GameObject::Create("SlotFinishWall", row);
    content::TrackSlots::Furnish(*slot, content::TrackSlot(content::TrackSlotKind::FinishWall, 0, false, i));
  }
  Frames(1);
  content::TrackSlots::ClearFurnishers();
  ASSERT_EQ(row->Children().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* placer = row->Children()[static_cast<std::size_t>(i)]->GetComponent<ObstaclePlacer>();
    ASSERT_NE(placer, nullptr);
    auto* wall = dynamic_cast<ObstacleBrickWallFinish*>(placer->CurrentObject());
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->thisWallIndex, i + 1);
  }
}

}  // namespace
}  // namespace game
