#pragma once
// Templates: a Prefab builds a subtree; Instantiate builds a fresh copy and wakes it as a whole.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace engine {

class Prefab {
 public:
  using Builder = std::function<void(GameObject& root)>;
  Prefab() = default;
  Prefab(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& Name() const { return name_; }
  bool Valid() const { return static_cast<bool>(build_); }
  // Engine internal: fills an empty root.
  void Build(GameObject& root) const { build_(root); }

 private:
  std::string name_;
  Builder build_;
};

// Copies the template under parent (nullptr: a scene root). Returns nullptr for an empty template.
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent = nullptr);
template <class T>
T* Instantiate(const Prefab& prefab, GameObject* parent = nullptr) {
  GameObject* g = Instantiate(prefab, parent);
  return g ? g->GetComponent<T>() : nullptr;
}

}  // namespace engine
