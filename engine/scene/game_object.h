#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {

// A node of the scene tree: a name, an active flag, a layer, a transform and components.
class GameObject : public Object {
 public:
  // Creates an object under parent (nullptr: a root of the scene). Objects are owned by the tree.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // Finds by path from the roots ("Canvas/Main/Button"); nullptr when absent.
  static GameObject* FindPath(std::string_view path);

  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  void SetLayerRecursively(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Wakes/enables or disables the components of the subtree whose effective state changes.
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Transform* transform() { return &transform_; }

  GameObject* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
  std::size_t ChildCount() const { return children_.size(); }
  // Room for children that come and go in play (effects riding on a character).
  void ReserveChildren(std::size_t n) { children_.reserve(n); }
  GameObject* Child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Child by path relative to this object ("Body/Head"); nullptr when absent.
  GameObject* Find(std::string_view path) const;
  GameObject* FindDeep(std::string_view name);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  bool IsChildOf(const GameObject* ancestor) const;
  // Path from the root, for messages and the trace.
  std::string Path() const;

  // Marks this object to be kept when another scene is loaded (roots only).
  void DontDestroyOnLoad();
  bool SurvivesLoads() const { return survivesLoads_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Transform;
  friend class World;
  friend class Component;
  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy(bool parentActive);

  std::string name_;
  std::string tag_;
  Transform transform_{this};
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool survivesLoads_ = false;
  bool woken_ = false;  // activation processing has run at least once
};

// Deferred to the end of the frame: the object stays usable until then.
void Destroy(GameObject* obj);
void Destroy(Component* c);
// Frees now. Only for code that is sure nothing is walking the tree (tests, scene unload).
void DestroyImmediate(GameObject* obj);

// Named physics/render layers (up to 32), such as "LevelStuff" and "DropToFloor".
class Layers {
 public:
  static int NameToLayer(std::string_view name);  // registers unknown names; -1 when the table is full
  static std::string_view LayerToName(int layer);
  static unsigned Mask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
