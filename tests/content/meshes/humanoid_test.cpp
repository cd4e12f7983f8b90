/*
 * Builds whole figures and separate body parts and judges them by their bounds and vertex colours.
 * The figure test repeats one set of checks for several look details; the muscle test hangs a part
 * on a renderer, adds its deltas as a blend shape and compares the deformed mesh with the
 * untouched source.
 */
#include "content/meshes/humanoid.h"

#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace content {
namespace {

class HumanoidTest : public testing_support::EngineTest {};

TEST_F(HumanoidTest, EveryLookBuildsAFigureAboutTwoUnitsTallFacingForward) {
  using D = HumanoidLook::Detail;
  for (D detail : {D::None, D::Hair, D::Beard, D::Headband, D::TankTop, D::Hoodie}) {
    SCOPED_TRACE(static_cast<int>(detail));
    HumanoidLook look;
    look.detail = detail;
    const engine::MeshPtr m = BuildHumanoid(look);
    const engine::Bounds b = m->ComputeBounds();
    EXPECT_NEAR(b.min.y, 0.f, 0.05f) << "origin at the feet";
    EXPECT_GT(b.max.y, 1.8f);
    EXPECT_LT(b.max.y, 2.3f);
    EXPECT_NEAR(b.Center().x, 0.f, 0.02f) << "left and right mirror";
    // The eyes (the darkest vertices) sit on the +Z side of the head.
    float darkZ = 0.f;
    // The height limit keeps vertices of the same colour below the head out of the average; the
    // count must be above 0 before it serves as divisor.
    int dark = 0;
    for (const engine::Vertex& v : m->vertices)
      if (v.color == look.marks && v.position.y > 1.5f) {
        darkZ += v.position.z;
        ++dark;
      }
    ASSERT_GT(dark, 0);
    EXPECT_GT(darkZ / static_cast<float>(dark), 0.1f);
  }
}

TEST_F(HumanoidTest, MuscleShapesSwellTheChestAndArmsOnly) {
  const HumanoidParts parts = BuildHumanoidParts({});
  auto* torso = engine::GameObject::Create("Torso")->AddComponent<engine::MeshRenderer>(parts.torso);
  // The deltas are made from the same mesh that the renderer holds, so they match it vertex by
  // vertex.
  const int chest = torso->AddBlendShape("Chest", TorsoMuscleDeltas(*parts.torso));
  ASSERT_EQ(chest, 0);
  const engine::Bounds before = parts.torso->ComputeBounds();
  torso->SetBlendShapeWeight(chest, 100.f);
  const engine::Bounds after = torso->RenderMesh()->ComputeBounds();
  EXPECT_GT(after.max.x - after.min.x, (before.max.x - before.min.x) * 1.15f);
  EXPECT_NEAR(after.min.y, before.min.y, 1e-3f) << "the waist stays put";

  auto* arm = engine::GameObject::Create("Arm")->AddComponent<engine::MeshRenderer>(parts.upperArm);
  ASSERT_EQ(arm->AddBlendShape("Biceps", ArmMuscleDeltas(*parts.upperArm)), 0);
  arm->SetBlendShapeWeight(0, 100.f);
  // The source mesh keeps its shape when the weight changes, so its bounds still serve as the
  // value before swelling.
  const engine::Bounds armAfter = arm->RenderMesh()->ComputeBounds(), armBefore = parts.upperArm->ComputeBounds();
  EXPECT_GT(armAfter.max.z, armBefore.max.z + 0.03f);
  EXPECT_NEAR(armAfter.max.y, armBefore.max.y, 1e-3f) << "the shoulder end does not move";
}

}  // namespace
}  // namespace content
