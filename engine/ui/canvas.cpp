#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

void Canvas::Awake() {
  EventSystem::EnsureHooked();
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::SetReferenceResolution(glm::vec2 r) {
  referenceResolution_ = glm::max(r, glm::vec2(1.f));
}

void Canvas::SetMatchWidthOrHeight(float m) { match_ = std::clamp(m, 0.f, 1.f); }

float Canvas::ScaleFactor() const {
  const glm::vec2 screen = glm::max(Input::ScreenSize(), glm::vec2(1.f));
  // Blending in log space keeps a 2x wider and a 2x taller window symmetric.
  const float lw = std::log2(screen.x / referenceResolution_.x);
  const float lh = std::log2(screen.y / referenceResolution_.y);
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

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screen) const { return screen / ScaleFactor() - Size() * 0.5f; }

std::optional<glm::vec2> Canvas::WorldToCanvas(const glm::mat4& viewProjection, glm::vec3 world) const {
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1.f);
  if (clip.w <= 1e-6f) return std::nullopt;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const glm::vec2 screen = (ndc * 0.5f + 0.5f) * glm::max(Input::ScreenSize(), glm::vec2(1.f));
  return ScreenToCanvas(screen);
}

namespace {

void CollectCanvases(GameObject* g, std::vector<Canvas*>& out) {
  if (!g->ActiveInHierarchy() || g->IsPendingDestroy()) return;
  if (Canvas* c = g->GetComponent<Canvas>(); c && c->Enabled()) {
    out.push_back(c);
    return;  // canvases below a canvas are part of its layer
  }
  for (std::size_t i = 0; i < g->ChildCount(); ++i) CollectCanvases(g->Child(i), out);
}

void WalkChildren(GameObject* g, const RectGeometry& geom, const std::function<bool(const UiVisit&)>& fn) {
  for (std::size_t i = 0; i < g->ChildCount(); ++i) {
    GameObject* child = g->Child(i);
    if (!child->ActiveInHierarchy() || child->IsPendingDestroy()) continue;
    RectTransform* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;  // not an interface element: nothing below it is placed either
    const RectGeometry cg = rt->Resolve(geom);
    if (fn(UiVisit{child, rt, cg})) WalkChildren(child, cg, fn);
  }
}

}  // namespace

std::vector<Canvas*> Canvas::All() {
  std::vector<Canvas*> out;
  const auto& roots = World::Instance().Roots();
  for (std::size_t i = 0; i < roots.size(); ++i) CollectCanvases(roots[i].get(), out);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
  return out;
}

void Ui::WalkNoLayout(const std::function<bool(const UiVisit&)>& fn) {
  for (Canvas* c : Canvas::All()) {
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
  Walk([&](const UiVisit& v) {
    for (auto& comp : v.object->Components())
      if (auto* gr = dynamic_cast<Graphic*>(comp.get()); gr && comp->Enabled() && gr->RaycastTarget() && v.geometry.HitTest(screen))
        hit = v.object;  // later in draw order is on top
    return true;
  });
  return hit;
}

}  // namespace engine::ui
