/*
 * Renders the finale objects to an offscreen window and judges the pictures by counting pixels.
 * The suite shares one window and renderer, while each test gets its own sun and places its own
 * camera. Grab must run before At or Count, because it fills the pixel buffer and the sizes they
 * read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/finales/boss_arena.h"
#include "content/finales/bonus_safe.h"
#include "content/finales/boss_enemy.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/finales/bonus_level_safe.h"
#include "game/obstacles/obstacle_base.h"
#include "tests/game/game_fixture.h"

namespace content {
namespace {

struct Rgb {
  int r, g, b;
};

// The safe and the boss as the finale camera sees them, drawn offscreen.
class FinaleRenderTest : public game_testing::GameTest {
 protected:
  static void SetUpTestSuite() {
    // The last argument 0 leaves a video driver already set in the environment in place.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The raw pointer owns the window for the whole suite, and TearDownTestSuite deletes it.
    window_ = engine::Window::Create({.title = "gltest", .width = 270, .height = 480, .vsync = false, .hidden = true}).release();
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(engine::Renderer::Init());
  }
  static void TearDownTestSuite() {
    // The renderer goes down first, while the window it was started with still exists.
    engine::Renderer::Shutdown();
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    GameTest::SetUp();
    engine::Renderer::SetTargetSize(window_->DrawableSize());
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform()->SetRotation(engine::QuatFromEuler({40.f, 30.f, 0.f}));
    sun->AddComponent<engine::Light>();
  }
  void Camera(glm::vec3 pos, glm::vec3 euler) {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(pos);
    cam->transform()->SetRotation(engine::QuatFromEuler(euler));
    cam->AddComponent<engine::Camera>();
  }
  // Draws one frame and copies it into pixels_, replacing the picture before. If
  // BULKRUN_GLTEST_DUMP is set, the frame is also written to disk with the suffix joined straight
  // to its value: "out" and ".closed.png" give "out.closed.png".
  void Grab(const char* suffix) {
    Frames(1);
    pixels_ = engine::Renderer::ReadPixels(w_, h_);
    if (const char* dump = std::getenv("BULKRUN_GLTEST_DUMP")) engine::Renderer::WritePng(std::string(dump) + suffix);
  }
  // Here y counts down from the top while the buffer's rows run from the bottom, so the row is
  // flipped. At 270 by 480, At(0, 0) reads from byte 479 * 270 * 4 = 517320. There are four bytes
  // a pixel, and the fourth is ignored. The coordinates are not range-checked.
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(h_ - 1 - y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  template <class Pred>
  int Count(Pred pred) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += pred(At(x, y)) ? 1 : 0;
    return n;
  }

  static inline engine::Window* window_ = nullptr;
  std::vector<unsigned char> pixels_;
  int w_ = 0, h_ = 0;
};

// The low limit on blue keeps white and pale grey out, since those are high in all three channels.
bool Gold(const Rgb& p) { return p.r > 170 && p.g > 120 && p.b < 90; }

TEST_F(FinaleRenderTest, TheDoorShowsItsDentsAndOpensOnTheGold) {
  engine::GameObject* slot = engine::GameObject::Create("SlotBonusSafe");
  BuildBonusSafe(*slot);
  auto* safe = slot->GetComponentInChildren<game::BonusLevelSafe>(true);
  Camera({2.5f, 3.2f, -5.f}, {14.f, -18.f, 0.f});
  Grab(".closed.png");
  // This has to be a copy, because the next Grab overwrites pixels_.
  const std::vector<unsigned char> closed = pixels_;
  EXPECT_LT(Count(Gold), 50) << "the closed door hides the gold";

  engine::MeshRenderer* door = safe->_safeDoor.Get();
  // The loop starts at 1, so shape 0 keeps its weight and the difference comes from the other
  // dents alone.
  for (int k = 1; k < kSafeDoorShapes; ++k) door->SetBlendShapeWeight(k, 100.f);
  Grab(".dented.png");
  int changed = 0;
  // A step of 4 compares only the red byte of each pixel. A change of 12 or less is not counted,
  // so slight shading differences do not add up.
  for (std::size_t i = 0; i < closed.size(); i += 4)
    changed += std::abs(static_cast<int>(closed[i]) - static_cast<int>(pixels_[i])) > 12 ? 1 : 0;
  EXPECT_GT(changed, 300) << "the dents catch the light differently";

  game::BonusGame::OnBonusStateChanged.Raise(game::BonusGameState::Complete);
  // The door needs time to swing after the state change, so a second passes before the picture is
  // taken.
  Advance(1.0);
  Grab(".open.png");
  EXPECT_GT(Count(Gold), 400) << "the open safe shows its gold";
}

TEST_F(FinaleRenderTest, TheBossTowersOverTheRing) {
  engine::GameObject* slot = engine::GameObject::Create("SlotBossArena");
  BuildBossArena(*slot);
  EnemyLook look;
  look.name = "boss_gltest";
  look.skin = {0.45f, 0.3f, 0.22f, 1.f};
  // A near-black shirt lets the last check find the boss by dark pixels.
  look.shirt = {0.1f, 0.1f, 0.12f, 1.f};
  engine::GameObject* bossObj = engine::GameObject::Create("Boss");
  BuildBossEnemy(*bossObj, look);
  bossObj->transform()->SetPosition({0.f, 0.f, kBossAhead});
  bossObj->GetComponent<game::ObstacleBase>()->OnCreateObstacle();
  Camera({3.f, 3.5f, -7.f}, {8.f, -20.f, 0.f});
  Grab(".boss.png");
  // The ring's orange rim and the dark shirt of a boss more than twice the hero's size.
  EXPECT_GT(Count([](const Rgb& p) { return p.r > 200 && p.g > 100 && p.g < 170 && p.b < 60; }), 200);
  EXPECT_GT(Count([](const Rgb& p) { return p.r < 45 && p.g < 45 && p.b < 50; }), 2000);
}

}  // namespace
}  // namespace content
