/*
 * Builds the meshes of the road's own pieces and hangs them on game objects. The two mesh
 * functions keep their results in function-local statics, so callers with the same request share
 * one mesh, and changing its vertices would change every object that shows it. AddMeshChild is the
 * step from mesh to scene: it takes a mesh pointer and gives it a child object and a renderer.
 */
#include "content/level/level_visuals.h"

#include <cmath>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/mesh_transforms.h"
#include "content/meshes/props.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace content {
namespace {

namespace meshes = engine::meshes;
using engine::Color;

using place::Translate;

}  // namespace

engine::MeshPtr RoadSlabMesh(float length) {
  // Slabs come in few lengths; one mesh per length in centimetres.
  static std::map<int, engine::MeshPtr> cache;
  // The rounded key also sets the built length: 4.3357 becomes key 434 and a slab of 4.34. The
  // change is at most half a centimetre, less than the 0.05 overlap the segment builder adds.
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
        // Subtracting half the index range centres the row: columns 0 and 9 land at -4.32 and
        // 4.32.
        const float x = (static_cast<float>(c) - (kColumns - 1) * 0.5f) * kSquare;
        const float z = (static_cast<float>(r) - (kRows - 1) * 0.5f) * kSquare;
        meshes::Append(*mesh, *meshes::Box({kSquare, 0.04f, kSquare}, color), Translate({x, 0.03f, z}));
      }
    }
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
