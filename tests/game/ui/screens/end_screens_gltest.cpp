/*
 * Draws the end screens into an offscreen GL window and counts orange pixels where a button or an
 * icon should be. The fixture adds a camera and the interface renderer to the scene setup; each
 * test then opens a screen, runs a frame and reads the picture back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_renderer.h"
#include "tests/game/ui/screens/end_screens_fixture.h"
#include "tests/support/offscreen_gl.h"

namespace end_screens_testing {
namespace {

class EndScreensRenderTest : public EndScreensTest {
 protected:
  // One GL window serves the whole suite; SetUp binds it again for each test.
  static void SetUpTestSuite() { testing_support::OffscreenGl::Open(); }
  static void TearDownTestSuite() { testing_support::OffscreenGl::Close(); }
  void SetUp() override {
    EndScreensTest::SetUp();
    // A fatal failure in SetUp skips the test body, so nothing is drawn without a window.
    ASSERT_NE(testing_support::OffscreenGl::Window(), nullptr);
    size_ = testing_support::OffscreenGl::Bind();
    engine::UiRenderer::Install();
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
  }
  void TearDown() override {
    // Taken down in reverse order of SetUp, the renderer before the scene's own cleanup.
    engine::UiRenderer::Uninstall();
    EndScreensTest::TearDown();
  }

  // Pixels of the canvas rectangle (reference pixels, centre-anchored) that are mostly orange.
  int OrangePixels(glm::vec2 centre, glm::vec2 half) {
    int w = 0, h = 0;
    const std::vector<unsigned char> px = engine::Renderer::ReadPixels(w, h);
    // Scales the 1080-wide canvas to the picture's real width; at 540 pixels k is 0.5. Height uses
    // the same factor, so the picture must keep the 9:16 shape.
    const float k = static_cast<float>(w) / 1080.f;
    int count = 0;
    // Adding 960 and 540 moves the origin from the centre to the bottom left corner. For centre y
    // -630 and half height 40 the rows run from 290 to 370, times k.
    for (int y = static_cast<int>((960.f + centre.y - half.y) * k); y < static_cast<int>((960.f + centre.y + half.y) * k); ++y)
      for (int x = static_cast<int>((540.f + centre.x - half.x) * k); x < static_cast<int>((540.f + centre.x + half.x) * k); ++x) {
        const testing_support::Rgb c = testing_support::OffscreenGl::At(px, w, h, x, y);
        if (c.r > 200 && c.g > 110 && c.g < 190 && c.b < 90) ++count;
      }
    return count;
  }

  glm::ivec2 size_{0};
};

TEST_F(EndScreensRenderTest, LevelCompleteDrawsTheTrebleButtonAtTheBottom) {
  SetReady("level_win_mfzs", false);
  Build(1);
  Level().SetLevelState(LevelDataState::Finished);
  Settle();
  ASSERT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Congrat);
  // When the variable is set, its value is the file to write; the request comes before Frames(1),
  // so that frame is the one saved.
  if (const char* dump = std::getenv("BULKRUN_GLTEST_DUMP")) engine::Renderer::RequestScreenshot(dump);
  Frames(1);
  // The treble pill sits 330 px above the bottom edge of the 1080 x 1920 canvas.
  EXPECT_GT(OrangePixels({0.f, -960.f + 330.f}, {200.f, 40.f}), 100);
}

TEST_F(EndScreensRenderTest, FailureScreenDrawsTheReasonPanelOnlyWithAReason) {
  Build(2);
  // The power panel's orange bolt: centre panel at +80, reason panel at -40 in it, icon 105 below its top.
  const glm::vec2 bolt{0.f, 145.f};
  ShowScreen(ScreenId::Failed);
  Frames(1);
  EXPECT_EQ(OrangePixels(bolt, {85.f, 85.f}), 0) << "no reason, no panel";
  ShowScreen(ScreenId::Main);
  // The reason is set while Main is up, so the second opening of the failure screen picks it up.
  LevelFailedScreen::SetCurrentFailState(FailState::NoPower);
  ShowScreen(ScreenId::Failed);
  if (const char* dump = std::getenv("BULKRUN_GLTEST_DUMP_FAILED")) engine::Renderer::RequestScreenshot(dump);
  Frames(1);
  EXPECT_GT(OrangePixels(bolt, {85.f, 85.f}), 100);
}

}  // namespace
}  // namespace end_screens_testing
