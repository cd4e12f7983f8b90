/*
 * A camera is built for several screen shapes and CameraResize is checked to keep either the
 * visible width or the height, shifting the camera to make up for the change. Every case sets the
 * screen, builds the scene and runs one frame, in which the fit is applied and its event raised.
 */
#include "game/level/camera_resize.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

class CameraResizeTest : public level_testing::LevelTest {
 protected:
  void TearDown() override {
    // The screen size is shared static state, so the value saved when the fixture was constructed
    // is put back for later tests.
    engine::Input::SetScreenSize(screen_);
    level_testing::LevelTest::TearDown();
  }
  glm::vec2 screen_ = engine::Input::ScreenSize();
};

TEST_F(CameraResizeTest, FitsWidthOrShiftsSideways) {
  struct Case {
    const char* name;
    glm::vec2 screen;
    bool maintainWidth;
    int adapt;
    float size;   // orthographic size after
    glm::vec3 pos;
  };
  // Portrait 1080 x 1920 (aspect 0.5625) and a square screen, from a camera at (1, 2, -10)
  // whose orthographic size starts at 0.8.
  const Case kCases[] = {
      {"keep width, portrait", {1080, 1920}, true, 1, 0.75f / 0.5625f, {1.f, 2.f + (1.f - 0.75f / 0.5625f), -10.f}},
      {"keep width, square, no shift", {1000, 1000}, true, 0, 0.75f, {1.f, 2.f, -10.f}},
      {"keep width, square, shift 2", {1000, 1000}, true, 2, 0.75f, {1.f, 2.f + 0.5f, -10.f}},
      {"keep height, portrait", {1080, 1920}, false, 1, 0.8f, {1.f + (0.75f - 0.8f * 0.5625f), 2.f, -10.f}},
  };
  // Keeping width solves size x aspect = 0.75. Portrait gives 0.75 / 0.5625 = 1.333 and moves y by
  // 1 - 1.333, to 1.667; a square screen gives 0.75, and shift 2 moves y by 2 x 0.25. Keeping
  // height leaves 0.8 and moves x by 0.75 - 0.45 = 0.3.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's camera, so the cases cannot affect one another.
    engine::Engine::Instance().ResetForTests();
    engine::Input::SetScreenSize(c.screen);
    engine::World::Instance().BeginBuild();
    auto* camObj = engine::GameObject::Create("UICamera");
    camObj->GetTransform().SetPosition({1.f, 2.f, -10.f});
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 0.8f;
    auto* fit = camObj->AddComponent<CameraResize>();
    // The fields are filled in before EndBuild, so the component finds them set when it starts.
    fit->MainCamera = cam;
    fit->maintainWidth = c.maintainWidth;
    fit->adaptPosition = c.adapt;
    engine::Camera* raised = nullptr;
    auto sub = CameraResize::OnCameraResized.Subscribe([&](engine::Camera* r) { raised = r; });
    engine::World::Instance().EndBuild();
    Frames(1);

    EXPECT_NEAR(cam->orthographicSize, c.size, 1e-5f);
    EXPECT_NEAR(glm::distance(camObj->GetTransform().Position(), c.pos), 0.f, 1e-5f);
    // CameraPos keeps the position from before the shift, even in the cases where the camera
    // itself moved.
    EXPECT_EQ(fit->CameraPos, glm::vec3(1.f, 2.f, -10.f));
    EXPECT_EQ(raised, cam);
  }
}

}  // namespace
}  // namespace game
