/*
 * Makes a live copy of a template by creating its root, letting the template fill it and setting
 * the pose, all between BeginBuild and EndBuild so that waking is queued meanwhile.
 */
#include "engine/scene/prefab.h"

#include "engine/core/check.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

struct Pose {
  glm::vec3 position;
  glm::quat rotation;
};

// The pose is set before the build ends, so the copy wakes already in place.
GameObject* Build(const Prefab& prefab, GameObject* parent, const Pose* pose) {
  // Checked before BeginBuild, so an empty template leaves no build open.
  ENGINE_CHECK_RETURN(prefab.Valid(), nullptr,
                      "Instantiate: template \"" + prefab.Name() + "\" is empty; give the Prefab a build function");
  World& w = World::Instance();
  w.BeginBuild();
  GameObject* root = GameObject::Create(prefab.Name(), parent);
  prefab.Build(*root);
  // Applied after the builder has run, so it replaces any pose the builder gave the root.
  if (pose) {
    root->GetTransform().SetPosition(pose->position);
    root->GetTransform().SetRotation(pose->rotation);
  }
  w.EndBuild();
  return root;
}

}  // namespace

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) { return Build(prefab, parent, nullptr); }

GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
  const Pose pose{position, rotation};
  return Build(prefab, parent, &pose);
}

}  // namespace engine
