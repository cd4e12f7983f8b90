/*
 * Covers what a mesh renderer hands over for drawing: the mesh after blend shapes, the material
 * after instancing and property overrides, and its place in the list of active renderers. Morphing
 * is lazy: setting weights only records them, and the next RenderMesh call does the work, which
 * MorphCount makes visible. A material stays shared until GetMaterial is called on a renderer.
 */
#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class MeshRendererTest : public testing_support::EngineTest {};

TEST_F(MeshRendererTest, BlendShapesMorphOnlyWhenAWeightChanges) {
  auto* r = GameObject::Create("Hero")->AddComponent<MeshRenderer>(meshes::Box({1, 1, 1}));
  const std::size_t n = r->GetMesh()->vertices.size();
  // A blend shape is one offset per vertex of the base mesh, applied in full at weight 100.
  std::vector<glm::vec3> up(n, glm::vec3(0, 1, 0)), wide(n, glm::vec3(2, 0, 0));
  EXPECT_EQ(r->AddBlendShape("Chest", up), 0);
  EXPECT_EQ(r->AddBlendShape("Arms", wide), 1);
  EXPECT_EQ(r->BlendShapeCount(), 2);
  EXPECT_EQ(r->GetBlendShapeIndex("Arms"), 1);
  EXPECT_EQ(r->GetBlendShapeIndex("Legs"), -1);

  EXPECT_EQ(r->RenderMesh(), r->GetMesh().get()) << "no weights: the base mesh draws as is";
  r->SetBlendShapeWeight(0, 50.f);
  r->SetBlendShapeWeight(1, 250.f);  // clamped to 100
  EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(1), 100.f);
  const Mesh* m = r->RenderMesh();
  // The morphed result lives in a separate mesh, so the base vertices stay available for the
  // comparisons below.
  ASSERT_NE(m, r->GetMesh().get());
  // Half of the (0, 1, 0) offset adds 0.5 in y, and all of (2, 0, 0) adds 2 in x; the shapes add
  // up.
  EXPECT_NEAR(m->vertices[0].position.y, r->GetMesh()->vertices[0].position.y + 0.5f, 1e-5f);
  EXPECT_NEAR(m->vertices[0].position.x, r->GetMesh()->vertices[0].position.x + 2.f, 1e-5f);
  // Two weights changed but only one morph ran, because both were set before RenderMesh.
  EXPECT_EQ(r->MorphCount(), 1);

  r->RenderMesh();
  r->SetBlendShapeWeight(0, 50.f);  // same value
  r->RenderMesh();
  EXPECT_EQ(r->MorphCount(), 1);
  r->SetBlendShapeWeight(0, 0.f);
  r->RenderMesh();
  EXPECT_EQ(r->MorphCount(), 2);
  // Shape 1 is still at 100, so the mesh remains morphed; only the y offset has gone.
  EXPECT_NEAR(r->RenderMesh()->vertices[0].position.y, r->GetMesh()->vertices[0].position.y, 1e-5f);
}

TEST_F(MeshRendererTest, BlendShapeWithWrongVertexCountIsRefused) {
  auto* r = GameObject::Create("Hero")->AddComponent<MeshRenderer>(meshes::Box({1, 1, 1}));
  // One offset cannot cover the vertices of a box, so the shape is refused with -1 and nothing is
  // stored.
  EXPECT_EQ(r->AddBlendShape("Chest", {glm::vec3(1.f)}), -1);
  EXPECT_EQ(r->BlendShapeCount(), 0);
  EXPECT_TRUE(Logged(LogType::Error, "blend shape 'Chest'"));
  r->SetBlendShapeWeight(3, 10.f);  // out of range: ignored
  EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(3), 0.f);
}

TEST_F(MeshRendererTest, MaterialInstanceIsPrivateAndCanBeReverted) {
  auto shared = std::make_shared<Material>(ShaderKind::Lit, "Wall");
  shared->SetColor("_Color", {1, 0, 0, 1});
  auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>(meshes::Box({1, 1, 1}), shared);
  auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>(meshes::Box({1, 1, 1}), shared);

  // GetMaterial gives this renderer its own copy, so the green must not reach shared or b.
  // DrawMaterial, used for the checks, makes no copy.
  a->GetMaterial()->SetColor("_Color", {0, 1, 0, 1});
  EXPECT_TRUE(a->HasMaterialInstance());
  EXPECT_EQ(shared->GetColor("_Color"), Color(1, 0, 0, 1));
  EXPECT_EQ(b->DrawMaterial(), shared);
  EXPECT_EQ(a->DrawMaterial()->GetColor("_Color"), Color(0, 1, 0, 1));
  EXPECT_EQ(a->GetMaterial(), a->GetMaterial()) << "one instance per renderer";

  a->RevertToSharedMaterial();
  EXPECT_EQ(a->DrawMaterial(), shared);

  b->PropertyBlock().SetFloat("_Alpha", 0.5f);
  // The block overrides alpha only for a caller that passes it in; the shared material keeps its
  // own value of 1.
  EXPECT_FLOAT_EQ(shared->Tint(&b->PropertyBlock()).a, 0.5f);
  EXPECT_FLOAT_EQ(shared->Tint().a, 1.f);
}

TEST_F(MeshRendererTest, RenderersListThemselvesOnlyWhileEnabled) {
  GameObject* go = GameObject::Create("Box");
  auto* r = go->AddComponent<MeshRenderer>(meshes::Box({1, 1, 1}));
  // Counts entries instead of testing for presence, so a renderer listed twice after being
  // re-enabled would also fail.
  auto listed = [&] { return std::count(MeshRenderer::All().begin(), MeshRenderer::All().end(), r); };
  EXPECT_EQ(listed(), 1);
  go->SetActive(false);
  EXPECT_EQ(listed(), 0);
  go->SetActive(true);
  EXPECT_EQ(listed(), 1);
  DestroyImmediate(go);
  EXPECT_TRUE(MeshRenderer::All().empty());
}

}  // namespace
}  // namespace engine
