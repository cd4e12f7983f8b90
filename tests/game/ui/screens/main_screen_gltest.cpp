/*
 * Draws the main screen into an offscreen window and checks by pixel colour that its widgets are
 * there before the run and gone after the first swipe. Build assembles a playable scene, Capture
 * runs one frame and reads the picture back, and At and Same turn canvas positions into colour
 * comparisons. The suite opens one GL window for its tests, while each test binds it and installs
 * the UI renderer itself. A probe reads the latest capture, so colours to be compared with each
 * other must come from the same one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/characters/hero_template.h"
#include "content/ui/main_screen.h"
#include "content/ui/ui_framework.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "game/character/players_character.h"
#include "game/level/level_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "game/core/run_context.h"
#include "tests/game/run_scene_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/offscreen_gl.h"


namespace game {
namespace {

using testing_support::Rgb;

class MainScreenRenderTest : public testing_support::EngineTest {
 protected:
  static void SetUpTestSuite() { testing_support::OffscreenGl::Open(360, 640); }
  static void TearDownTestSuite() { testing_support::OffscreenGl::Close(); }
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NE(testing_support::OffscreenGl::Window(), nullptr);
    size_ = testing_support::OffscreenGl::Bind();
    engine::Prefs::UseMemory();
    Trevik::ResetForTests();
    ChannelSdk::ResetForTests();
    engine::UiRenderer::Install();
  }
  // The UI renderer is uninstalled while the engine is still up, the reverse of the order in
  // SetUp. The preferences go back to the memory store last, once the engine has been torn down.
  void TearDown() override {
    engine::UiRenderer::Uninstall();
    EngineTest::TearDown();
    engine::Prefs::UseMemory();
  }
  // The player level is stored before any object exists, so components find it when they wake. For
  // the same reason the hero catalogue and animation tables are filled in before EndBuild. The
  // wait for the level and the further 1.5 seconds let the opening fade finish before a picture is
  // taken.
  void Build(int level) {
    Set(Keys::CurrentPlayerLevel, level);
    // Built as a scene is: everything wakes together once the whole tree exists.
    engine::World::Instance().BeginBuild();
    auto* camObj = engine::GameObject::Create("Main Camera");
    camObj->GetTransform().SetPosition({0.f, 4.f, -8.f});
    camObj->AddComponent<engine::Camera>();
    engine::GameObject* main = engine::GameObject::Create("Main");
    main->AddComponent<RunContext>();
    engine::GameObject::Create("PlayerManager", main)->AddComponent<PlayerManager>();
    LevelManager* levels = run_testing::AddRoadLevels(*main);
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    ui = content::BuildUiFramework(*canvas);
    screen = content::BuildMainScreen(ui).screen;
    auto* pc = engine::GameObject::Create("PlayerController", main)->AddComponent<PlayerController>();
    content::FillHeroAnimationTables(*pc);
    pc->_heroes = content::HeroCatalog();
    engine::World::Instance().EndBuild();
    ASSERT_TRUE(run_testing::UntilLevelReady(*levels));
    Advance(1.5);
  }
  // Setting BULKRUN_SHOTS to a folder also writes each capture there as a PNG; the checks
  // themselves don't depend on it.
  void Capture(const char* name) {
    Frames(1);
    pixels_ = engine::Renderer::ReadPixels(w_, h_);
    if (const char* dir = std::getenv("BULKRUN_SHOTS")) engine::Renderer::WritePng(std::string(dir) + "/" + name + ".png");
  }
  // Reference canvas point (1080 x 1920, origin bottom-left) -> pixel.
  Rgb At(float rx, float ry) const {
    // Scaling by the size actually read back keeps the probes independent of the window: in a 360
    // x 640 picture, canvas point (540, 960) becomes pixel (180, 320).
    const int x = static_cast<int>(rx / 1080.f * static_cast<float>(w_));
    const int y = static_cast<int>(ry / 1920.f * static_cast<float>(h_));
    return testing_support::OffscreenGl::At(pixels_, w_, h_, x, y);
  }
  // The three channel differences are summed, which leaves room for slight shading. Against grey
  // 33, grey 40 differs by 21 and counts as the same, while grey 41 differs by 24 and does not.
  static bool Same(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24; }

  glm::ivec2 size_{0};
  std::vector<unsigned char> pixels_;
  int w_ = 0, h_ = 0;
  content::UiFramework ui;
  MainScreen* screen = nullptr;
};

// Level 2 is used because the upgrade column and heroes button are absent at level 1. The sky is
// sampled again after the swipe, as the second capture replaces the first.
TEST_F(MainScreenRenderTest, PreGameFaceShowsItsColumnsAndTheRunFaceClearsThem) {
  Build(2);
  Capture("main_pregame");
  const Rgb fade{33, 33, 33};
  EXPECT_FALSE(Same(At(540.f, 960.f), fade)) << "the fade is gone";
  // Same-row probes, since the sky is a vertical gradient: the upgrade column sits inside the
  // right edge and the heroes button inside the left, with open sky between.
  const Rgb sky = At(700.f, 864.f);
  EXPECT_FALSE(Same(At(945.f, 864.f), sky));
  EXPECT_FALSE(Same(At(140.f, 864.f), sky));
  EXPECT_FALSE(Same(At(960.f, 1800.f), At(700.f, 1800.f))) << "the coin counter";

  PlayersCharacter::OnFirstSwipe.Raise();
  Advance(1.0);
  Capture("main_run");
  const Rgb runSky = At(700.f, 864.f);
  EXPECT_TRUE(Same(At(945.f, 864.f), runSky)) << "the upgrade column has left";
  EXPECT_TRUE(Same(At(140.f, 864.f), runSky)) << "so has the heroes button";
  EXPECT_TRUE(Same(At(960.f, 1800.f), At(700.f, 1800.f))) << "and the coin counter";
}

}  // namespace
}  // namespace game
