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

engine::MeshPtr SharedMesh(const std::string& key, const std::function<engine::MeshPtr()>& build) {
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  return cache[key] = build();
}

engine::MeshPtr SharedBox(glm::vec3 size, engine::Color color) {
  const std::string key =
      fmt::format("box {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f}", size.x, size.y, size.z, color.r, color.g, color.b, color.a);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  return cache[key] = engine::meshes::Box(size, color);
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
  g->AddComponent<engine::MeshRenderer>(std::move(mesh), material ? std::move(material) : Solid());
  return g;
}

}  // namespace content::looks
