/*
 * Keeps the scene tree, in which a parent owns its children and the World holds the roots. An
 * activity change enters through SetActive and runs down the subtree, calling component hooks on
 * the way. While the World is building, waking is queued there instead, so that hooks run once the
 * tree is complete. Destroy also goes through the World's queue. Layer names sit in one table
 * shared by the process.
 */
#include "engine/scene/game_object.h"

#include <array>
#include <string>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children first, then our components: a component may still look at its children in its destructor.
  children_.clear();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
  GameObject* raw = obj.get();
  World& w = World::Instance();
  if (parent) {
    raw->parent_ = parent;
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(obj));
  } else {
    w.AddRoot(std::move(obj));
  }
  // Outside a build nothing needs queueing: the object has no components yet, and Attach deals
  // with each as it arrives.
  if (w.Building()) w.QueueWake(raw);
  return raw;
}

namespace {
// Backtracks over siblings of the same name: for "A/B" with two children A, of which only the
// second holds B, the first yields nullptr and the loop goes on to the second. Leading slashes are
// dropped at each step, so "A//B" equals "A/B", but "A/" leaves an empty rest and finds nothing.
GameObject* FindChild(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& c : list) {
    if (c->Name() == head && !c->IsPendingDestroy()) {
      if (slash == std::string_view::npos) return c.get();
      if (GameObject* found = FindChild(c->Children(), path.substr(slash + 1))) return found;
    }
  }
  return nullptr;
}
}  // namespace

GameObject* GameObject::FindPath(std::string_view path) { return FindChild(World::Instance().Roots(), path); }

GameObject* GameObject::Find(std::string_view path) const { return FindChild(children_, path); }

GameObject* GameObject::FindDeep(std::string_view name) {
  if (name_ == name) return this;
  for (auto& c : children_)
    if (GameObject* g = c->FindDeep(name)) return g;
  return nullptr;
}

int GameObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : World::Instance().Roots();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  const int cur = SiblingIndex();
  if (cur < 0) return;
  // Taken out before the erase, which would otherwise free the child.
  auto self = std::move(v[static_cast<std::size_t>(cur)]);
  v.erase(v.begin() + cur);
  // The limit is the size after removal: moving A to index 2 in A, B, C leaves B, C and inserts at
  // 2, giving B, C, A. A larger index also ends up last.
  const std::size_t at = index < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(index), v.size());
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (g == ancestor) return true;
  return false;
}

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

void GameObject::SetLayerRecursively(int layer) {
  layer_ = layer;
  for (auto& c : children_) c->SetLayerRecursively(layer);
}

void GameObject::DontDestroyOnLoad() {
  ENGINE_CHECK_SKIP_WARN(!parent_, "GameObject::DontDestroyOnLoad: " + Path() +
                                        " is not a root object; call it on the root of its tree");
  survivesLoads_ = true;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  // Most objects carry a few components: one allocation for them rather than one per doubling.
  if (components_.capacity() == 0) components_.reserve(4);
  components_.push_back(std::move(c));
  World& w = World::Instance();
  if (w.Building()) {
    w.QueueWake(this);
    return;
  }
  if (!activeInHierarchy_) return;  // woken when the object is first activated
  raw->awakened_ = true;
  raw->Awake();
  // Awake may have disabled, deactivated or destroyed the component, so its state is read again.
  if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) raw->RunEnable();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Passes a change down the tree and stops where the effective state stays the same. If a parent
// goes active while a child has activeSelf_ false, the child computes false, which equals its
// stored value, and its subtree is left alone.
void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  // Stored before the hooks run, so that a SetActive made inside a hook compares against the new
  // state.
  activeInHierarchy_ = now;
  World& w = World::Instance();
  if (now && w.Building()) {
    // Only the waking waits; the loop over the children below still updates their flags.
    w.QueueWake(this);
  } else {
    // Index loops: a hook may add components or children while we walk.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      if (activeInHierarchy_ != now) return;  // a hook flipped us back; that call did the rest
      Component* c = components_[i].get();
      if (c->destroyed_) continue;
      if (now) {
        if (!c->awakened_) {
          c->awakened_ = true;
          c->Awake();
        }
        if (c->enabled_ && activeInHierarchy_) c->RunEnable();
      } else if (c->awakened_) {
        c->RunDisable();
      }
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (activeInHierarchy_ != now) return;
    children_[i]->UpdateActiveInHierarchy(now);
  }
}

void Destroy(GameObject* obj) {
  if (!obj || obj->IsPendingDestroy()) return;
  World::Instance().QueueDestroy(obj, true);
}

void Destroy(Component* c) {
  if (!c || c->IsPendingDestroy()) return;
  World::Instance().QueueDestroy(c, false);
}

void DestroyImmediate(GameObject* obj) {
  if (obj) World::Instance().FreeNow(obj);
}

namespace {
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  auto& names = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (names[static_cast<std::size_t>(i)] == name) return i;
  // Unknown names never get a slot below 8: on a fresh table the first new name gets 8, the next
  // 9.
  for (int i = 8; i < 32; ++i) {
    if (names[static_cast<std::size_t>(i)].empty()) {
      names[static_cast<std::size_t>(i)] = std::string(name);
      return i;
    }
  }
  Log::Error("Layers: table full, cannot add " + std::string(name));
  return -1;
}

std::string_view Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return LayerNames()[static_cast<std::size_t>(layer)];
}

unsigned Layers::Mask(std::initializer_list<std::string_view> names) {
  unsigned m = 0;
  for (auto n : names) {
    const int l = NameToLayer(n);
    // A full table gives -1, which cannot be shifted and is left out. "Default" and "UI" give 1 |
    // 32 = 33.
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

}  // namespace engine
