/*
 * Supplies the meshes, materials and child objects that obstacle and pickup templates are put
 * together from. SharedMesh and SharedBox use one process-wide map from a text key to a mesh and
 * build only on a miss; the shard and the chip go through SharedMesh too. As the map is common to
 * them, a key must be unique across all callers, or the second caller gets the first one's mesh.
 */
#include "content/obstacles/obstacle_looks.h"

#include <map>

#include <fmt/format.h>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace content::looks {

namespace {
// Never destroyed: meshes outlive every scene, and freeing them after the renderer would be too late.
std::map<std::string, engine::MeshPtr>& Cache() {
  static auto* cache = new std::map<std::string, engine::MeshPtr>();
  return *cache;
}
}  // namespace

// Blue is the default, so it covers KeyBlue and ButtonBlue and also tools that are not keys or
// buttons.
engine::Color KeyColor(game::ToolType kind) {
  using game::ToolType;
  switch (kind) {
    case ToolType::KeyRed:
    case ToolType::ButtonRed: return colors::kKeyRed;
    case ToolType::KeyGreen:
    case ToolType::ButtonGreen: return colors::kKeyGreen;
    default: return colors::kKeyBlue;
  }
}

// The key has to name everything the shape depends on, since build is not called again once the
// key is known.
engine::MeshPtr SharedMesh(const std::string& key, const std::function<engine::MeshPtr()>& build) {
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  return cache[key] = build();
}

engine::MeshPtr SharedBox(glm::vec3 size, engine::Color color) {
  // Values are rounded to three decimals, so sizes that differ by less than that can share one
  // box.
  const std::string key =
      fmt::format("box {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f}", size.x, size.y, size.z, color.r, color.g, color.b, color.a);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  return cache[key] = engine::meshes::Box(size, color);
}

engine::MeshPtr ShardMesh() {
  return SharedMesh("debris shard", [] {
    // A flat triangle with a little thickness, lit on both faces.
    auto m = std::make_shared<engine::Mesh>("shard");
    const glm::vec3 a(-0.16f, -0.12f, 0.f), b(0.18f, -0.16f, 0.f), c(0.02f, 0.26f, 0.f);
    const glm::vec3 d(0.f, 0.f, 0.02f);
    const engine::Color white(1.f);
    // Each triangle gets three vertices of its own, so its normal is not blended with its
    // neighbours'. The normal follows from the order of the points.
    auto tri = [&m, &white](glm::vec3 p0, glm::vec3 p1, glm::vec3 p2) {
      const glm::vec3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
      const auto base = static_cast<std::uint32_t>(m->vertices.size());
      for (const glm::vec3& p : {p0, p1, p2}) m->vertices.push_back({p, n, white, {0.f, 0.f}});
      for (std::uint32_t i : {0u, 1u, 2u}) m->indices.push_back(base + i);
    };
    // The back face lists its points in the opposite order to the front, so its normal points to
    // negative z.
    tri(a - d, c - d, b - d);
    tri(a + d, b + d, c + d);
    const glm::vec3 ring[] = {a, b, c};
    // Each edge becomes two triangles joining back to front, with the remainder wrapping from c to
    // a. Together with both faces that makes 8 triangles and 24 vertices.
    for (int i = 0; i < 3; ++i) {
      const glm::vec3 p = ring[i], q = ring[(i + 1) % 3];
      tri(p - d, q - d, q + d);
      tri(p - d, q + d, p + d);
    }
    return m;
  });
}

engine::MeshPtr ChipMesh() {
  return SharedMesh("debris chip", [] {
    auto m = engine::meshes::Sphere(0.12f, 5, 3, engine::Color(1.f));
    m->RecalculateNormals();
    return m;
  });
}

engine::MaterialPtr Solid() {
  static auto* m = new engine::MaterialPtr(std::make_shared<engine::Material>(engine::ShaderKind::Lit, "ObstacleSolid"));
  return *m;
}

engine::MaterialPtr Transparent() {
  static auto* m = new engine::MaterialPtr(engine::MakeTransparent(
      std::make_shared<engine::Material>(engine::ShaderKind::Lit, "ObstacleTransparent")));
  return *m;
}

engine::GameObject* AddMesh(engine::GameObject* parent, const std::string& name, engine::MeshPtr mesh, glm::vec3 localPos,
                            engine::MaterialPtr material) {
  engine::GameObject* g = engine::GameObject::Create(name, parent);
  g->GetTransform().SetLocalPosition(localPos);
  // A null material means the shared opaque one.
  g->AddComponent<engine::MeshRenderer>(std::move(mesh), material ? std::move(material) : Solid());
  return g;
}

}  // namespace content::looks
