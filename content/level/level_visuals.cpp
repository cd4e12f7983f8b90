#include "content/level/level_visuals.h"

#include <cmath>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/props.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace content {
namespace {

namespace meshes = engine::meshes;
using engine::Color;

glm::mat4 At(glm::vec3 p) { return glm::translate(glm::mat4(1.f), p); }

constexpr Color kMatRed{0.88f, 0.22f, 0.2f, 1.f};
constexpr Color kMatBlue{0.2f, 0.42f, 0.9f, 1.f};
constexpr Color kTableWood{0.55f, 0.36f, 0.2f, 1.f};
constexpr Color kSteel{0.62f, 0.66f, 0.72f, 1.f};
constexpr Color kSteelDark{0.36f, 0.39f, 0.44f, 1.f};
constexpr Color kStage{0.3f, 0.3f, 0.36f, 1.f};
constexpr Color kStageRim{1.f, 0.55f, 0.1f, 1.f};

}  // namespace

engine::MeshPtr RoadSlabMesh(float length) {
  // Slabs come in few lengths; one mesh per length in centimetres.
  static std::map<int, engine::MeshPtr> cache;
  const int key = static_cast<int>(std::lround(length * 100.f));
  auto& m = cache[key];
  if (!m) m = RoadPiece(static_cast<float>(key) / 100.f);
  return m;
}

engine::MeshPtr FinishBandMesh() {
  static engine::MeshPtr m = [] {
    auto mesh = std::make_shared<engine::Mesh>("FinishBand");
    constexpr int kColumns = 10;
    constexpr int kRows = 2;
    constexpr float kSquare = 0.96f;
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const Color color = (r + c) % 2 == 0 ? Color(0.08f, 0.08f, 0.1f, 1.f) : Color(0.97f, 0.97f, 0.97f, 1.f);
        const float x = (static_cast<float>(c) - (kColumns - 1) * 0.5f) * kSquare;
        const float z = (static_cast<float>(r) - (kRows - 1) * 0.5f) * kSquare;
        meshes::Append(*mesh, *meshes::Box({kSquare, 0.04f, kSquare}, color), At({x, 0.03f, z}));
      }
    }
    return mesh;
  }();
  return m;
}

engine::MeshPtr WrestlingTableMesh() {
  static engine::MeshPtr m = [] {
    auto mesh = std::make_shared<engine::Mesh>("WrestlingTable");
    meshes::Append(*mesh, *meshes::RoundedBox({2.6f, 0.16f, 1.4f}, 0.05f, 2, kTableWood), At({0.f, 1.f, 0.f}));
    for (float x : {-1.1f, 1.1f})
      for (float z : {-0.55f, 0.55f}) meshes::Append(*mesh, *meshes::Box({0.16f, 0.95f, 0.16f}, kTableWood), At({x, 0.47f, z}));
    meshes::Append(*mesh, *meshes::Box({1.2f, 0.03f, 1.2f}, kMatRed), At({-0.62f, 1.095f, 0.f}));
    meshes::Append(*mesh, *meshes::Box({1.2f, 0.03f, 1.2f}, kMatBlue), At({0.62f, 1.095f, 0.f}));
    return mesh;
  }();
  return m;
}

engine::MeshPtr BonusSafeMesh() {
  static engine::MeshPtr m = [] {
    auto mesh = std::make_shared<engine::Mesh>("BonusSafe");
    meshes::Append(*mesh, *meshes::RoundedBox({3.2f, 3.4f, 2.4f}, 0.18f, 2, kSteel), At({0.f, 1.7f, 0.f}));
    meshes::Append(*mesh, *meshes::RoundedBox({2.6f, 2.8f, 0.1f}, 0.1f, 1, kSteelDark), At({0.f, 1.7f, -1.22f}));
    // The dial: a disc facing the hero, with a knob.
    glm::mat4 dial = glm::rotate(At({0.f, 1.9f, -1.3f}), glm::radians(90.f), {1.f, 0.f, 0.f});
    meshes::Append(*mesh, *meshes::Cylinder(0.55f, 0.12f, 24, kSteel), dial);
    meshes::Append(*mesh, *meshes::Box({0.12f, 0.4f, 0.12f}, kSteelDark), At({0.f, 1.9f, -1.4f}));
    meshes::Append(*mesh, *meshes::Box({0.9f, 0.14f, 0.14f}, kSteelDark), At({0.f, 0.9f, -1.32f}));
    return mesh;
  }();
  return m;
}

engine::MeshPtr BossArenaMesh() {
  static engine::MeshPtr m = [] {
    auto mesh = std::make_shared<engine::Mesh>("BossArena");
    meshes::Append(*mesh, *meshes::Cylinder(4.6f, 0.3f, 32, kStageRim), At({0.f, 0.15f, 0.f}));
    meshes::Append(*mesh, *meshes::Cylinder(4.2f, 0.32f, 32, kStage), At({0.f, 0.17f, 0.f}));
    return mesh;
  }();
  return m;
}

engine::GameObject* AddMeshChild(engine::GameObject& parent, const char* name, engine::MeshPtr mesh,
                                 glm::vec3 localPosition) {
  engine::GameObject* g = engine::GameObject::Create(name, &parent);
  g->GetTransform().SetLocalPosition(localPosition);
  g->AddComponent<engine::MeshRenderer>(std::move(mesh));
  return g;
}

}  // namespace content
