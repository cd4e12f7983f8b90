#include "engine/scene/prefab.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace engine {

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
  if (!prefab.Valid()) {
    Log::Error("Instantiate: empty template " + prefab.Name());
    return nullptr;
  }
  World& w = World::Instance();
  w.BeginBuild();
  GameObject* root = GameObject::Create(prefab.Name(), parent);
  prefab.Build(*root);
  w.EndBuild();
  return root;
}

GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
  if (!prefab.Valid()) {
    Log::Error("Instantiate: empty template " + prefab.Name());
    return nullptr;
  }
  World& w = World::Instance();
  w.BeginBuild();
  GameObject* root = GameObject::Create(prefab.Name(), parent);
  prefab.Build(*root);
  root->GetTransform().SetPosition(position);
  root->GetTransform().SetRotation(rotation);
  w.EndBuild();
  return root;
}

}  // namespace engine
