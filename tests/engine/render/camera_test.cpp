/*
 * Checks the mapping between world and screen points for both projections, and the choice of main
 * camera. The screen size is set through Input first, because the expected pixel positions derive
 * from it. Screen coordinates have their origin at the bottom left and carry the depth in z.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class CameraTest : public testing_support::EngineTest {};

TEST_F(CameraTest, ProjectsLeftHandedAndRoundTrips) {
  Input::SetScreenSize({540, 960});
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    GameObject* go = GameObject::Create("Cam");
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = ortho;
    go->GetTransform().SetPosition({0, 2, -10});
    // +X must show on the right, +Y at the top.
    const glm::vec3 right = cam->WorldToScreenPoint({3, 2, 0});
    const glm::vec3 up = cam->WorldToScreenPoint({0, 4, 0});
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 2, 0});
    // The point lies straight ahead of the camera, so it lands at half of 540 by 960.
    EXPECT_NEAR(centre.x, 270.f, 0.01f);
    EXPECT_NEAR(centre.y, 480.f, 0.01f);
    // Screen z is the distance along the view, from z = -10 to 0, and not a normalised depth.
    // ScreenToWorldPoint needs it to find the way back.
    EXPECT_NEAR(centre.z, 10.f, 1e-4f);
    EXPECT_GT(right.x, centre.x);
    EXPECT_GT(up.y, centre.y);
    // These points lie at depths 14, 30 and 5 in front of the camera.
    for (glm::vec3 p : {glm::vec3(1, 3, 4), glm::vec3(-2, 0, 20), glm::vec3(0.5f, 2, -5)}) {
      const glm::vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
      EXPECT_NEAR(glm::distance(back, p), 0.f, 1e-3f) << p.x << "," << p.y << "," << p.z;
    }
    const Ray ray = cam->ScreenPointToRay({270, 480});
    EXPECT_NEAR(ray.direction.z, 1.f, 1e-4f);
    DestroyImmediate(go);
  }
}

TEST_F(CameraTest, MainPrefersTheTaggedCamera) {
  // The untagged camera is created first, so simply taking the earliest one would fail here.
  GameObject::Create("Other")->AddComponent<Camera>();
  GameObject* main = GameObject::Create("Main");
  main->SetTag("MainCamera");
  auto* cam = main->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), cam);
}

}  // namespace
}  // namespace engine
