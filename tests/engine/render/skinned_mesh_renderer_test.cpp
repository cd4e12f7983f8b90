#include "engine/render/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/transform.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class SkinnedMeshRendererTest : public testing_support::EngineTest {
 protected:
  // A two-bone arm standing on a root: Upper at the root's origin, Lower one unit up.
  void SetUp() override {
    testing_support::EngineTest::SetUp();
    root = GameObject::Create("Rig");
    root->GetTransform().SetLocalPosition({5.f, 0.f, 0.f});
    upper = GameObject::Create("Upper", root);
    lower = GameObject::Create("Lower", upper);
    lower->GetTransform().SetLocalPosition({0.f, 1.f, 0.f});
    skin = GameObject::Create("Skin", root);
    auto mesh = std::make_shared<Mesh>("Arm");
    // Root space: one vertex on each bone and one at the joint shared half and half.
    for (glm::vec3 p : {glm::vec3(0.2f, 0.5f, 0.f), glm::vec3(0.2f, 2.f, 0.f), glm::vec3(0.2f, 1.f, 0.f)}) {
      Vertex v;
      v.position = p;
      v.normal = {1.f, 0.f, 0.f};
      mesh->vertices.push_back(v);
    }
    mesh->indices = {0, 1, 2};
    r = skin->AddComponent<SkinnedMeshRenderer>(mesh);
  }

  std::vector<BoneWeights> Weights() const {
    BoneWeights onUpper, onLower, shared;
    onLower.bone[0] = 1;
    shared.bone = {0, 1, 0, 0};
    shared.weight = {1.f, 1.f, 0.f, 0.f};  // normalised to halves
    return {onUpper, onLower, shared};
  }

  GameObject* root = nullptr;
  GameObject* upper = nullptr;
  GameObject* lower = nullptr;
  GameObject* skin = nullptr;
  SkinnedMeshRenderer* r = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(SkinnedMeshRendererTest, VerticesFollowTheirBonesAndBlendAtJoints) {
  ASSERT_TRUE(r->Bind(*root, {upper, lower}, Weights()));
  const Mesh* rest = r->RenderMesh();
  ExpectNear(rest->vertices[1].position, {0.2f, 2.f, 0.f});

  // Bend the elbow a quarter turn about Z: the forearm's vertex swings, the upper arm's stays.
  lower->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)));
  const Mesh* bent = r->RenderMesh();
  ExpectNear(bent->vertices[0].position, {0.2f, 0.5f, 0.f});
  ExpectNear(bent->vertices[1].position, {-1.f, 1.2f, 0.f});
  ExpectNear(bent->vertices[1].normal, {0.f, 1.f, 0.f});
  // Half on each bone: the joint vertex lands between its two rigid positions.
  ExpectNear(bent->vertices[2].position, {0.1f, 1.1f, 0.f});

  // Moving the whole rig moves nothing in the rig's own space (the renderer draws at its transform).
  root->GetTransform().SetLocalPosition({-3.f, 2.f, 7.f});
  ExpectNear(r->RenderMesh()->vertices[1].position, {-1.f, 1.2f, 0.f});
}

TEST_F(SkinnedMeshRendererTest, ScalingABoneScalesItsVerticesAndNormalsStayUnit) {
  ASSERT_TRUE(r->Bind(*root, {upper, lower}, Weights()));
  lower->GetTransform().SetLocalScale({2.f, 1.f, 1.f});
  const Mesh* m = r->RenderMesh();
  ExpectNear(m->vertices[1].position, {0.4f, 2.f, 0.f});
  EXPECT_NEAR(glm::length(m->vertices[1].normal), 1.f, 1e-5f);
  // The renderer's own scale is the drawn body's, not the skin's: the mesh does not change.
  skin->GetTransform().SetLocalScale(glm::vec3(1.5f));
  ExpectNear(r->RenderMesh()->vertices[1].position, {0.4f, 2.f, 0.f});
}

TEST_F(SkinnedMeshRendererTest, SkinsOnlyWhenABoneOrABlendWeightChanged) {
  const std::size_t n = r->GetMesh()->vertices.size();
  r->AddBlendShape("Muscle", std::vector<glm::vec3>(n, glm::vec3(0.f, 0.f, 1.f)));
  ASSERT_TRUE(r->Bind(*root, {upper, lower}, Weights()));
  r->RenderMesh();
  r->RenderMesh();
  EXPECT_EQ(r->SkinCount(), 1) << "a still pose costs nothing";
  upper->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(10.f), glm::vec3(1, 0, 0)));
  r->RenderMesh();
  EXPECT_EQ(r->SkinCount(), 2);
  upper->GetTransform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  // The shape applies in bind space, before the bones move it.
  r->SetBlendShapeWeight(0, 50.f);
  lower->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)));
  const Mesh* m = r->RenderMesh();
  EXPECT_EQ(r->SkinCount(), 3);
  ExpectNear(m->vertices[1].position, {-1.f, 1.2f, 0.5f});
}

TEST_F(SkinnedMeshRendererTest, BadBindingsAreRefusedAndTheMeshDrawsUnskinned) {
  std::vector<BoneWeights> tooFew(1);
  EXPECT_FALSE(r->Bind(*root, {upper, lower}, tooFew));
  EXPECT_TRUE(Logged(LogType::Error, "got 1 bone weights for 3 vertices"));
  auto outside = Weights();
  outside[1].bone[0] = 7;
  EXPECT_FALSE(r->Bind(*root, {upper, lower}, outside));
  EXPECT_TRUE(Logged(LogType::Error, "has a weight on bone 7 of 2"));
  EXPECT_FALSE(r->Bind(*root, {upper, nullptr}, Weights()));
  EXPECT_FALSE(r->Bound());
  EXPECT_EQ(r->RenderMesh(), r->GetMesh().get());
}

}  // namespace
}  // namespace engine
