/*
 * Maps canvas units to window pixels and walks the active elements under the root canvases in draw
 * order. Enabled canvases sit in a registry, which All filters and sorts. Drawing and hit testing
 * go through Ui::Walk, which runs a layout pass and then visits parents before children, handing
 * each parent's resolved geometry down. RefreshLayout uses WalkNoLayout because Walk itself calls
 * RefreshLayout.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

void Canvas::Awake() {
  EventSystem::EnsureHooked();
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

namespace {
// Live canvases, so finding them never walks the whole 3D scene.
std::vector<ObjectRef<Canvas>>& Registry() {
  static std::vector<ObjectRef<Canvas>> r;
  return r;
}

int Depth(const GameObject* g) {
  int d = 0;
  for (; g->Parent(); g = g->Parent()) ++d;
  return d;
}

// Hierarchy order (sibling indices from the scene root down, compared in turn), found by climbing
// to the common ancestor rather than building both paths.
bool HierarchyBefore(const GameObject* a, const GameObject* b) {
  // The deeper object climbs first until both stand at the same depth. With a at depth 1 and b at
  // depth 3 below it, b climbs twice and meets a, and 1 < 3 puts a first. The same object given
  // twice yields false, as a strict ordering needs.
  int da = Depth(a), db = Depth(b);
  const int depthA = da, depthB = db;
  while (da > db) {
    a = a->Parent();
    --da;
  }
  while (db > da) {
    b = b->Parent();
    --db;
  }
  if (a == b) return depthA < depthB;  // an ancestor comes first
  // Both climb in step until they are siblings. Two scene roots both have a null parent, so the
  // loop also stops there and compares their sibling indices.
  while (a->Parent() != b->Parent()) {
    a = a->Parent();
    b = b->Parent();
  }
  return a->SiblingIndex() < b->SiblingIndex();
}
}  // namespace

void Canvas::OnEnable() {
  auto& r = Registry();
  // Dead references are dropped first, then the canvas is added only if missing, so it cannot be
  // listed and walked twice.
  std::erase_if(r, [](const ObjectRef<Canvas>& c) { return !c; });
  if (std::none_of(r.begin(), r.end(), [this](const ObjectRef<Canvas>& c) { return c.Get() == this; })) r.emplace_back(this);
}

void Canvas::OnDisable() {
  std::erase_if(Registry(), [this](const ObjectRef<Canvas>& c) { return !c || c.Get() == this; });
}

void Canvas::SetReferenceResolution(glm::vec2 r) {
  // The floor of 1 keeps ScaleFactor from dividing by zero.
  referenceResolution_ = glm::max(r, glm::vec2(1.f));
}

void Canvas::SetMatchWidthOrHeight(float m) { match_ = std::clamp(m, 0.f, 1.f); }

float Canvas::ScaleFactor() const {
  const glm::vec2 screen = glm::max(Input::ScreenSize(), glm::vec2(1.f));
  // Blending in log space keeps a 2x wider and a 2x taller window symmetric.
  const float lw = std::log2(screen.x / referenceResolution_.x);
  const float lh = std::log2(screen.y / referenceResolution_.y);
  // With a 1080 x 1920 reference and a 2160 x 1920 window, lw is 1 and lh is 0: match 0 gives
  // scale 2, match 1 gives 1, and 0.5 gives about 1.41.
  return std::exp2(lw + (lh - lw) * match_);
}

glm::vec2 Canvas::Size() const { return glm::max(Input::ScreenSize(), glm::vec2(1.f)) / ScaleFactor(); }

bool Canvas::IsRoot() const {
  for (const GameObject* p = gameObject()->Parent(); p; p = p->Parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

RectGeometry Canvas::RootGeometry() const {
  RectGeometry g;
  const glm::vec2 size = Size();
  const float s = ScaleFactor();
  g.rect = {-size * 0.5f, size};
  glm::mat3 m(1.f);
  m[0][0] = m[1][1] = s;
  // The rect is centred on the origin, so the origin must land mid-window. Size times scale is the
  // window size, which makes this offset half the window: (540, 960) for 1080 x 1920.
  m[2] = glm::vec3(size * 0.5f * s, 1.f);
  g.toScreen = g.hitToScreen = m;
  g.canvas = const_cast<Canvas*>(this);
  g.placed = true;
  if (const RectMask* mask = gameObject()->GetComponent<RectMask>(); mask && mask->Enabled()) {
    g.childClipped = true;
    g.childClip = g.ScreenBounds();
  }
  return g;
}

// The inverse of the toScreen matrix in RootGeometry: undo the scale, then the shift to the
// centre.
glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screen) const { return screen / ScaleFactor() - Size() * 0.5f; }

std::optional<glm::vec2> Canvas::WorldToCanvas(const glm::mat4& viewProjection, glm::vec3 world) const {
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1.f);
  // Rejected before the divide: a tiny w would blow the result up, and a negative one would mirror
  // a point behind the camera onto the screen.
  if (clip.w <= 1e-6f) return std::nullopt;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const glm::vec2 screen = (ndc * 0.5f + 0.5f) * glm::max(Input::ScreenSize(), glm::vec2(1.f));
  return ScreenToCanvas(screen);
}

namespace {

void WalkChildren(GameObject* g, const RectGeometry& geom, const std::function<bool(const UiVisit&)>& fn) {
  for (std::size_t i = 0; i < g->ChildCount(); ++i) {
    GameObject* child = g->Child(i);
    if (!child->ActiveInHierarchy() || child->IsPendingDestroy()) continue;
    RectTransform* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;  // not an interface element: nothing below it is placed either
    // Resolved only after fn has visited the parent, so placements made by the parent's
    // ApplyLayout already count for its children in the same pass.
    const RectGeometry cg = rt->Resolve(geom);
    if (fn(UiVisit{child, rt, cg})) WalkChildren(child, cg, fn);
  }
}

}  // namespace

std::vector<Canvas*> Canvas::All() {
  std::vector<Canvas*> out;
  All(out);
  return out;
}

void Canvas::All(std::vector<Canvas*>& out) {
  out.clear();
  for (const auto& ref : Registry()) {
    Canvas* c = ref.Get();
    // Nested canvases are left out because the walk reaches them as elements below their root.
    if (!c || !c->IsActiveAndEnabled() || c->gameObject()->IsPendingDestroy() || !c->IsRoot()) continue;
    out.push_back(c);
  }
  // Equal keys keep the registry's order, as a stable sort would, without its buffer.
  const auto rank = [](const Canvas* c) {
    const auto& r = Registry();
    return std::find_if(r.begin(), r.end(), [c](const ObjectRef<Canvas>& e) { return e.Get() == c; }) - r.begin();
  };
  std::sort(out.begin(), out.end(), [&rank](const Canvas* a, const Canvas* b) {
    if (a->SortOrder() != b->SortOrder()) return a->SortOrder() < b->SortOrder();
    if (HierarchyBefore(a->gameObject(), b->gameObject())) return true;
    if (HierarchyBefore(b->gameObject(), a->gameObject())) return false;
    // Reached when neither object comes before the other, as with two canvases on one object.
    return rank(a) < rank(b);
  });
}

void Ui::WalkNoLayout(const std::function<bool(const UiVisit&)>& fn) {
  // A visitor may walk again; each depth keeps its own list between frames.
  static std::vector<std::vector<Canvas*>> lists;
  static std::size_t depth = 0;
  if (lists.size() <= depth) lists.resize(depth + 1);
  // Moved out of the shared table, so a nested walk that resizes lists cannot disturb the one
  // being iterated.
  std::vector<Canvas*> canvases = std::move(lists[depth]);
  Canvas::All(canvases);
  ++depth;
  struct Restore {
    std::vector<Canvas*>& list;
    std::size_t& depth;
    ~Restore() {
      // Depth drops first so that it again indexes the slot this walk took its list from. Being a
      // destructor, this also runs if fn throws.
      --depth;
      lists[depth] = std::move(list);
    }
  } restore{canvases, depth};
  for (Canvas* c : canvases) {
    GameObject* g = c->gameObject();
    RectTransform* rt = g->GetComponent<RectTransform>();
    if (!rt) continue;
    const RectGeometry geom = c->RootGeometry();
    if (fn(UiVisit{g, rt, geom})) WalkChildren(g, geom, fn);
  }
}

void Ui::RefreshLayout() {
  WalkNoLayout([](const UiVisit& v) {
    for (auto& comp : v.object->Components())
      if (auto* lc = dynamic_cast<LayoutController*>(comp.get()); lc && comp->Enabled()) lc->ApplyLayout(v.geometry);
    return true;
  });
}

void Ui::Walk(const std::function<bool(const UiVisit&)>& fn) {
  // The layout pass covers all canvases before fn sees any geometry.
  RefreshLayout();
  WalkNoLayout(fn);
}

void Ui::BuildDrawList(UiDrawList& out) {
  Walk([&out](const UiVisit& v) {
    for (auto& comp : v.object->Components())
      if (auto* gr = dynamic_cast<Graphic*>(comp.get()); gr && comp->Enabled()) gr->Emit(out, v.geometry);
    return true;
  });
}

GameObject* Ui::HitTest(glm::vec2 screen) {
  GameObject* hit = nullptr;
  // The walk goes on after a match, since an element visited later may cover it. The result stays
  // null when nothing is hit.
  Walk([&](const UiVisit& v) {
    for (auto& comp : v.object->Components())
      if (auto* gr = dynamic_cast<Graphic*>(comp.get()); gr && comp->Enabled() && gr->RaycastTarget() && v.geometry.HitTest(screen))
        hit = v.object;  // later in draw order is on top
    return true;
  });
  return hit;
}

}  // namespace engine::ui
