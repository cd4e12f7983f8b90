/*
 * Dresses a bare bone rig with body meshes and checks the result: one mesh per listed body part, a
 * separate set of muscle parts, and a warning when the bones are missing. The rig has to be built
 * first, since DressHumanoid looks its bones up under the root. SetMuscle then reshapes the
 * dressed parts through the returned DressedBody.
 */
#include "content/meshes/humanoid_dress.h"

#include <gtest/gtest.h>

#include "content/characters/humanoid_rig.h"
#include "tests/support/engine_fixture.h"

namespace content {
namespace {

class HumanoidDressTest : public testing_support::EngineTest {};

TEST_F(HumanoidDressTest, EveryBodyPartGetsAMeshAndMusclesSwell) {
  engine::GameObject* root = engine::GameObject::Create("Hero");
  BuildHumanoidRig(*root);
  const DressedBody body = DressHumanoid(*root, {});
  std::size_t muscleParts = 0;
  for (const BodyPart& p : HumanoidBodyParts()) muscleParts += p.muscle ? 1 : 0;
  EXPECT_EQ(body.parts.size(), HumanoidBodyParts().size());
  EXPECT_EQ(body.muscles.size(), muscleParts);

  // The bones stay free for clips: meshes hang on children.
  engine::GameObject* chest = root->Find(bones::kChest);
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->GetComponent<engine::MeshRenderer>(), nullptr);
  engine::MeshRenderer* chestMesh = chest->Find("ChestMesh")->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(chestMesh, nullptr);
  const float before = chestMesh->RenderMesh()->ComputeBounds().Extents().x;
  SetMuscle(body, 100.f);
  // The bounds are read again after SetMuscle, since the swelling shows in the render mesh; 100
  // has to widen the chest by more than a quarter.
  EXPECT_GT(chestMesh->RenderMesh()->ComputeBounds().Extents().x, before * 1.25f);

  // The face is on the +Z side of the head.
  const engine::Mesh* head =
      root->Find(std::string(bones::kHead) + "/HeadMesh")->GetComponent<engine::MeshRenderer>()->RenderMesh();
  float z = 0.f;
  int marks = 0;
  for (const engine::Vertex& v : head->vertices)
    if (v.color == HumanoidLook{}.marks) {
      z += v.position.z;
      ++marks;
    }
  ASSERT_GT(marks, 0);
  EXPECT_GT(z / static_cast<float>(marks), 0.1f);

  // A part that died is skipped, not touched.
  engine::DestroyImmediate(chest->Find("ChestMesh"));
  // The body still lists the destroyed chest mesh; this step passes if the call gets through it
  // without a crash.
  SetMuscle(body, 0.f);
}

TEST_F(HumanoidDressTest, ARigWithoutBonesIsReported) {
  engine::GameObject* root = engine::GameObject::Create("NotARig");
  const DressedBody body = DressHumanoid(*root, {});
  EXPECT_TRUE(body.parts.empty());
  EXPECT_TRUE(Logged(engine::LogType::Warning, "DressHumanoid: no bone Hips under NotARig"));
}

}  // namespace
}  // namespace content
