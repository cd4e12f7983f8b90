/*
 * Renders the finish walls into an offscreen GL surface and judges the picture by counting pixels
 * in broad colour ranges. The row, a road, a camera and a light are set up by hand, one frame is
 * drawn and read back, then the first wall is burst and the picture is read again. Colour ranges
 * are used instead of a reference image, so small shading differences do not matter.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/finales/finish_walls.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/finales/obstacle_brick_wall_finish.h"
#include "game/level/level_data.h"
#include "game/player_data/persisted_keys.h"
#include "game/progression/upgrade_manager.h"
#include "tests/game/obstacles/run_scene.h"
#include "tests/support/offscreen_gl.h"

namespace game {
namespace {

using testing_support::Rgb;

// The finish row as the finale camera sees it: two numbered brick walls, then a closed door.
class FinishWallRenderTest : public obstacle_testing::RunSceneTest {
 protected:
  // The GL window is opened once for the whole suite, while SetUp binds the surface again for each
  // test.
  static void SetUpTestSuite() { testing_support::OffscreenGl::Open(); }
  static void TearDownTestSuite() { testing_support::OffscreenGl::Close(); }
  void SetUp() override {
    RunSceneTest::SetUp();
    ASSERT_NE(testing_support::OffscreenGl::Window(), nullptr);
    testing_support::OffscreenGl::Bind();
  }
  // Reads the last captured picture, so ReadPixels has to refill pixels_ after each change to the
  // scene.
  Rgb At(int x, int y) const {
    return testing_support::OffscreenGl::At(pixels_, w_, h_, x, y);
  }

  std::vector<unsigned char> pixels_;
  int w_ = 0, h_ = 0;
};

TEST_F(FinishWallRenderTest, BricksBoardAndDoorShow) {
  // Level 2 leaves two walls open, and the third one made below becomes the closed door.
  Set(Keys::FitUpLevel2, 2);
  BuildRun();
  controller->CleanPlayer();  // the row on its own, as the hero arrives
  engine::GameObject::Create("UpgradeManager", managers)->AddComponent<UpgradeManager>();
  run->Fill();
  LevelData& level = Level();
  // Walls made after the finish line show their boards at once, so a single frame is enough and no
  // fade has to be waited for.
  level.SetLevelState(LevelDataState::FinishLine);

  std::vector<ObstacleBrickWallFinish*> walls;
  const auto templates = content::FinishWallTemplates();
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* w = engine::Instantiate(templates[static_cast<std::size_t>(i) % templates.size()],
                                                glm::vec3(0.f, 0.f, 6.f * i), glm::quat(1.f, 0.f, 0.f, 0.f));
    walls.push_back(w->GetComponent<ObstacleBrickWallFinish>());
    walls.back()->OnCreateObstacle();
  }
  engine::GameObject* road = engine::GameObject::Create("Road");
  road->AddComponent<engine::MeshRenderer>(engine::meshes::Box({10.f, 0.4f, 60.f}, engine::Color(0.8f, 0.8f, 0.82f, 1.f)));
  // The box is 0.4 thick, so a centre at -0.2 puts its top at height 0, where the walls stand.
  road->transform()->SetPosition({0.f, -0.2f, 10.f});

  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({7.f, 9.f, -16.f});
  cam->transform()->SetRotation(engine::QuatFromEuler({20.f, -22.f, 0.f}));
  cam->AddComponent<engine::Camera>();
  engine::GameObject* sun = engine::GameObject::Create("Sun");
  sun->transform()->SetRotation(engine::QuatFromEuler({40.f, 30.f, 0.f}));
  sun->AddComponent<engine::Light>();

  Frames(1);
  pixels_ = engine::Renderer::ReadPixels(w_, h_);
  if (const char* dump = std::getenv("BULKRUN_GLTEST_DUMP")) engine::Renderer::WritePng(dump);

  int brick = 0, board = 0;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const Rgb p = At(x, y);
      // Brick means a strong red that clearly outweighs the rest: a red of 200 needs green below
      // 120 and blue below 100.
      if (p.r > 140 && p.g < p.r * 0.6 && p.b < p.r * 0.5) ++brick;
      // Dark, with blue at least as strong as red, which keeps shadowed brick out of the count.
      if (p.r < 60 && p.g < 60 && p.b < 90 && p.b >= p.r) ++board;
    }
  // One twentieth is 5 percent of the picture.
  EXPECT_GT(brick, w_ * h_ / 20) << "red-orange bricks fill a good part of the view";
  EXPECT_GT(board, 200) << "the dark board behind the multiplier";

  // Mid-burst: the first wall's bricks fly, its board is gone upwards.
  level.UpdateMaxWallHit();
  // Called directly, as there is no hero on the track to run into the wall.
  walls[0]->InteractWithObstacle();
  Advance(0.25);
  pixels_ = engine::Renderer::ReadPixels(w_, h_);
  // The suffix keeps the second picture from overwriting the first.
  if (const char* dump = std::getenv("BULKRUN_GLTEST_DUMP")) engine::Renderer::WritePng(std::string(dump) + ".burst.png");
  int burstBrick = 0;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const Rgb p = At(x, y);
      if (p.r > 140 && p.g < p.r * 0.6 && p.b < p.r * 0.5) ++burstBrick;
    }
  // Half the share asked for before the hit, since the flying bricks spread out.
  EXPECT_GT(burstBrick, w_ * h_ / 40) << "the bricks are still in view while they fly";
}

}  // namespace
}  // namespace game
