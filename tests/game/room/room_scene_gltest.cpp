/*
 * Renders the room off screen and checks by pixel colour that each station's equipment can be
 * seen. The suite opens one GL context and installs the UI renderer once, and each test binds that
 * context before it loads the scene. The camera is then turned to three yaws, and the frame read
 * back is measured by EquipmentPixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/room/room_scene.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/room/game_manager.h"
#include "tests/game/game_fixture.h"
#include "tests/support/offscreen_gl.h"

namespace game {
namespace {

class RoomRenderTest : public game_testing::GameTest {
 protected:
  static void SetUpTestSuite() {
    testing_support::OffscreenGl::Open();
    engine::UiRenderer::Install();
  }
  static void TearDownTestSuite() {
    // The reverse of the setup order, so the UI renderer goes while its context is still open.
    engine::UiRenderer::Uninstall();
    testing_support::OffscreenGl::Close();
  }
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_NE(testing_support::OffscreenGl::Window(), nullptr);
    testing_support::OffscreenGl::Bind();
    engine::SceneManager::Instance().Register("Room", content::BuildRoomScene);
  }
};

// Counts pixels far from the wall and floor colours in the middle band, where the stations stand.
int EquipmentPixels(const std::vector<unsigned char>& px, int w, int h) {
  int n = 0;
  // The band runs from 45 to 60 percent of the height.
  for (int y = h * 45 / 100; y < h * 60 / 100; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
      const int r = p[0], g = p[1], b = p[2];
      // A pixel counts when it is strongly coloured, with neighbouring channels over 60 apart, or
      // dark in all three.
      if (std::abs(r - g) > 60 || std::abs(g - b) > 60 || (r < 90 && g < 90 && b < 90)) ++n;
    }
  return n;
}

TEST_F(RoomRenderTest, EveryStationIsInSightFromTheHomeViewOrALookAside) {
  engine::SceneManager::Instance().LoadNow("Room");
  Frames(3);
  GameManager* gm = GameManager::_GameManager;
  ASSERT_NE(gm, nullptr);
  const char* dump = std::getenv("BULKRUN_GLTEST_DUMP");
  // Home shows the back station; the side ones come into view by turning toward them.
  const float yaws[] = {0.f, -50.f, 50.f};
  for (float yaw : yaws) {
    SCOPED_TRACE(yaw);
    gm->CameraTransform()->SetEulerAngles({gm->CameraRot[0].x, yaw, 0.f});
    // The new angle shows only in a frame drawn after it was set.
    Frames(1);
    int w = 0, h = 0;
    std::vector<unsigned char> px = engine::Renderer::ReadPixels(w, h);
    if (dump) engine::Renderer::WritePng(std::string(dump) + std::to_string(static_cast<int>(yaw)) + ".png");
    ASSERT_GT(w, 0);
    // The bar is as many pixels as four full rows of the image.
    EXPECT_GT(EquipmentPixels(px, w, h), w * 4) << "equipment, not bare walls";
  }
}

}  // namespace
}  // namespace game
