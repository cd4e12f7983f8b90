#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// The draw plan needs no GL context: these check which runs join into one draw.
class DrawPlanTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject::Create("Camera")->AddComponent<Camera>();
    Renderer::mergeSmallMeshes = true;
  }
  void TearDown() override {
    Renderer::mergeSmallMeshes = true;
    EngineTest::TearDown();
  }

  // Named so the plan reads.
  static MeshPtr Named(MeshPtr m, const char* name) {
    m->name = name;
    return m;
  }
  // In front of the camera, `z` away.
  static MeshRenderer* Put(const MeshPtr& mesh, const MaterialPtr& mat, float z = 5.f, float x = 0.f) {
    auto* r = GameObject::Create("R")->AddComponent<MeshRenderer>(mesh, mat);
    r->transform()->SetPosition({x, 0.f, z});
    return r;
  }
  // "O:Big x1 | O:merged x3 | T:Pane x1": the opaque draws sorted (their order is the materials'
  // addresses and changes nothing), the transparent ones in drawing order.
  static std::string Plan() {
    std::vector<std::string> opaque, transparent;
    for (const MeshBatch& b : Renderer::PlanMeshBatches())
      (b.transparent ? transparent : opaque)
          .push_back((b.transparent ? "T:" : "O:") + (b.merged ? std::string("merged") : b.mesh->name) + " x" +
                     std::to_string(b.instances));
    std::sort(opaque.begin(), opaque.end());
    std::string out;
    for (const auto* list : {&opaque, &transparent})
      for (const std::string& b : *list) out += (out.empty() ? "" : " | ") + b;
    return out;
  }
};

TEST_F(DrawPlanTest, SmallRunsOfAMaterialJoinAndEverythingElseKeepsItsOwnDraw) {
  struct Case {
    const char* what;
    std::function<void()> build;
    const char* plan;
  };
  auto lit = [] { return std::make_shared<Material>(ShaderKind::Lit, "Lit"); };
  const Case cases[] = {
      {"two small meshes, one big, of one material",
       [&] {
         auto m = lit();
         Put(Named(meshes::Box({1, 1, 1}), "Box"), m);
         Put(Named(meshes::Sphere(0.5f), "Ball"), m);
         Put(Named(meshes::Sphere(0.5f, 64, 40), "Big"), m);
       },
       "O:Big x1 | O:merged x2"},
      {"a lone run stays instanced: merging it would only cost time",
       [&] {
         auto box = Named(meshes::Box({1, 1, 1}), "Box");
         Put(box, lit());
         auto m = lit();
         Put(box, m);
         Put(box, m, 6.f);
       },
       "O:Box x1 | O:Box x2"},
      {"the budget counts every copy of a run: 85 boxes are 2040 vertices, 86 are too many",
       [&] {
         auto m = lit();
         auto box = Named(meshes::Box({0.1f, 0.1f, 0.1f}), "Box"), few = Named(meshes::Box({0.1f, 0.1f, 0.1f}), "Few");
         for (int i = 0; i < 85; ++i) Put(box, m, 5.f, 0.01f * static_cast<float>(i));
         Put(few, m);
         auto n = lit();
         auto many = Named(meshes::Box({0.1f, 0.1f, 0.1f}), "Many");
         for (int i = 0; i < 86; ++i) Put(many, n, 5.f, 0.01f * static_cast<float>(i));
         Put(few, n);
       },
       "O:Few x1 | O:Many x86 | O:merged x86"},
      {"a gradient reads the mesh's own height, so it never merges",
       [&] {
         auto m = lit();
         m->SetColor("_TopColor", {1, 1, 1, 1});
         m->SetColor("_BottomColor", {0, 0, 0, 1});
         Put(Named(meshes::Box({1, 1, 1}), "Box"), m);
         Put(Named(meshes::Sphere(0.5f), "Ball"), m);
       },
       "O:Ball x1 | O:Box x1"},
      {"back to front, a big pane between two small ones keeps them apart",
       [&] {
         auto glass = MakeTransparent(lit());
         Put(Named(meshes::Box({1, 1, 0.1f}), "Near"), glass, 3.f);
         Put(Named(meshes::Sphere(2.f, 64, 40), "Mid"), glass, 6.f);
         Put(Named(meshes::Box({1, 1, 0.1f}), "Far"), glass, 9.f);
         Put(Named(meshes::Box({1, 1, 0.1f}), "Farther"), glass, 10.f);
       },
       "T:merged x2 | T:Mid x1 | T:Near x1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.build();
    EXPECT_EQ(Plan(), c.plan);
    Engine::Instance().ResetForTests();
    GameObject::Create("Camera")->AddComponent<Camera>();
  }
}

TEST_F(DrawPlanTest, SwitchedOffEveryRunIsItsOwnDraw) {
  auto m = std::make_shared<Material>(ShaderKind::Lit, "Lit");
  Put(Named(meshes::Box({1, 1, 1}), "Box"), m);
  Put(Named(meshes::Sphere(0.5f), "Ball"), m, 6.f);
  Renderer::mergeSmallMeshes = false;
  EXPECT_EQ(Plan(), "O:Ball x1 | O:Box x1");
}

}  // namespace
}  // namespace engine
