// The run scene with its real camera rig: a hero running into a real wall shakes the camera and
// sees it burst; a run over an empty road shakes nothing.
#include <gtest/gtest.h>

#include "content/obstacles/obstacle_catalog.h"
#include "content/obstacles/obstacle_templates.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/obstacle_fractured_wall.h"
#include "game/obstacles/obstacle_manager.h"
#include "tests/game/run_scene_fixture.h"

namespace {

using run_testing::RunSceneTest;

class RunShakeTest : public RunSceneTest {
 protected:
  void SetUp() override {
    RunSceneTest::SetUp();
    BuildRunScene([](engine::GameObject& managers) {
      engine::GameObject* obstacles = engine::GameObject::Create("ObstacleManager", &managers);
      content::FillObstacleCatalog(*obstacles->AddComponent<game::ObstacleManager>());
      content::AddDebrisPool(*obstacles);
    });
    hero = UntilReady();
    ASSERT_NE(hero, nullptr);
    Frames(1);
  }
  static std::vector<nlohmann::json> Shakes() { return Traced("camera_shake"); }

  game::PlayersCharacter* hero = nullptr;
};

TEST_F(RunShakeTest, RunningIntoARealWallShakesTheCameraAndBurstsIt) {
  // A brick wall on the road, 25 units ahead of the hero, as a placer leaves it.
  const glm::vec3 at = pc->PlayerPos() + pc->PlayerForward() * 25.f;
  engine::GameObject* copy = engine::Instantiate(content::FracturedWallTemplate(game::ObstacleType::FracturedWallBrick), root);
  copy->GetTransform().SetPosition(at);
  auto* wall = copy->GetComponent<game::ObstacleFracturedWall>();
  wall->OnCreateObstacle();
  Level().CurrentPower = 60.f;
  engine::Trace::ClearCaptured();
  ASSERT_TRUE(pc->StartLevelClicked());
  float peak = 0.f;
  for (int i = 0; i < 150 && !wall->Interacted(); ++i) Frames(1);
  ASSERT_TRUE(wall->Interacted()) << "the hero never reached the wall";
  peak = camera->ShakeStrength();
  const auto shakes = Shakes();
  ASSERT_EQ(shakes.size(), 1u);
  EXPECT_EQ(shakes[0]["cause"], "FracturedWallBrick");
  EXPECT_FLOAT_EQ(shakes[0]["strength"].get<float>(), 0.25f);
  EXPECT_GT(peak, 0.f);
  ASSERT_EQ(Traced("debris").size(), 1u);
  EXPECT_GT(Traced("debris")[0]["pieces"].get<int>(), 20);
  // The jolt fades out within a second.
  Advance(1.0);
  EXPECT_EQ(camera->ShakeStrength(), 0.f);
}

TEST_F(RunShakeTest, APlainRunShakesNothing) {
  engine::Trace::ClearCaptured();
  const glm::vec3 start = pc->PlayerPos();
  ASSERT_TRUE(pc->StartLevelClicked());
  Advance(3.0);
  EXPECT_GT(glm::distance(pc->PlayerPos(), start), 30.f) << "the hero ran";
  EXPECT_TRUE(Shakes().empty());
  EXPECT_EQ(camera->ShakeStrength(), 0.f);
}

}  // namespace
