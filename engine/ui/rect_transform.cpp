/*
 * Computes where an element lands on screen from its anchors, pivot, size and Transform. Geometry
 * climbs to the root canvas and Resolve then applies one level at a time on the way down, so each
 * call sees current values and nothing is cached. Two matrices travel together: toScreen for
 * drawing and hitToScreen for touches, which differ by the pressed scale. Clip rects pass from
 * parent to child in screen pixels.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

glm::mat3 Translate(glm::vec2 t) {
  glm::mat3 m(1.f);
  m[2] = glm::vec3(t, 1.f);
  return m;
}
glm::mat3 Rotate(float radians) {
  glm::mat3 m(1.f);
  const float c = std::cos(radians), s = std::sin(radians);
  m[0] = {c, s, 0.f};
  m[1] = {-s, c, 0.f};
  return m;
}
glm::mat3 Scale(glm::vec2 s) {
  glm::mat3 m(1.f);
  m[0][0] = s.x;
  m[1][1] = s.y;
  return m;
}

// Needs g's rect, hitToScreen and own clip to be set already. The bounds go through the hit
// matrix, so pressing an element does not shrink its children's clip; a rotated mask clips to its
// enclosing upright box.
void ApplyMask(const GameObject& obj, RectGeometry& g) {
  g.childClipped = g.clipped;
  g.childClip = g.clip;
  const RectMask* mask = obj.GetComponent<RectMask>();
  if (!mask || !mask->Enabled()) return;
  RectGeometry hit = g;
  hit.toScreen = g.hitToScreen;
  const Rect bounds = hit.ScreenBounds();
  g.childClip = g.clipped ? g.clip.Intersect(bounds) : bounds;
  g.childClipped = true;
}

}  // namespace

Rect RectGeometry::ScreenBounds() const {
  glm::vec2 c[4];
  ScreenCorners(c);
  glm::vec2 lo = c[0], hi = c[0];
  for (auto p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::FromMinMax(lo, hi);
}

void RectGeometry::ScreenCorners(glm::vec2 out[4]) const {
  const glm::vec2 lo = rect.min, hi = rect.Max();
  out[0] = ToScreen(lo);
  out[1] = ToScreen({hi.x, lo.y});
  out[2] = ToScreen(hi);
  out[3] = ToScreen({lo.x, hi.y});
}

bool RectGeometry::HitTest(glm::vec2 screen) const {
  if (!placed || rect.Empty()) return false;
  if (clipped && !clip.Contains(screen)) return false;
  // A scale of zero flattens the element and leaves the matrix without an inverse, so nothing can
  // be hit.
  const float det = glm::determinant(hitToScreen);
  if (std::abs(det) < 1e-12f) return false;
  const glm::vec2 local = glm::vec2(glm::inverse(hitToScreen) * glm::vec3(screen, 1.f));
  return rect.Contains(local);
}

void RectTransform::Place(Anchor at, glm::vec2 position, glm::vec2 size) {
  const glm::vec2 f = AnchorFactors(at);
  anchorMin_ = anchorMax_ = pivot_ = f;
  anchoredPosition_ = position;
  sizeDelta_ = size;
}

// Keeps the current pivot and works it into the position; changing the pivot afterwards would
// shift the element.
void RectTransform::Stretch(glm::vec4 insets) {
  anchorMin_ = {0.f, 0.f};
  anchorMax_ = {1.f, 1.f};
  // With full-stretch anchors the offsets from the parent's edges fix position and size.
  sizeDelta_ = {-(insets.x + insets.z), -(insets.y + insets.w)};
  // Insets 10, 20, 30, 40 with a centred pivot give size delta -40, -60 and position -10, -10. In
  // a 100 x 100 parent that is a 60 x 40 rect whose corner is at 10, 20.
  anchoredPosition_ = {insets.x - (insets.x + insets.z) * pivot_.x, insets.y - (insets.y + insets.w) * pivot_.y};
}

RectGeometry RectTransform::Resolve(const RectGeometry& p) const {
  RectGeometry g;
  g.canvas = p.canvas;
  g.placed = p.placed;
  const glm::vec2 span = anchorMax_ - anchorMin_;
  const glm::vec2 size = p.rect.size * span + sizeDelta_;
  // The point the position is measured from: the pivot's fraction of the way between the two
  // anchors.
  const glm::vec2 anchorRef = p.rect.min + p.rect.size * (anchorMin_ + span * pivot_);
  // Local coordinates have the pivot at the origin, so rotation and scale turn about it.
  g.rect = {-pivot_ * size, size};

  const Transform& t = gameObject()->GetTransform();
  const glm::vec3 s = t.LocalScale();
  const float angle = glm::radians(EulerFromQuat(t.LocalRotation()).z);
  // Read right to left: scale, then rotate, then move to the place in the parent.
  const glm::mat3 local = Translate(anchorRef + anchoredPosition_) * Rotate(angle) * Scale({s.x, s.y});
  g.hitToScreen = p.hitToScreen * local;
  g.toScreen = p.toScreen * local;
  if (pressScale_ != 1.f) {
    const glm::vec2 c = g.rect.Center();
    // Shrinks about the rect's centre, wherever the pivot is. Children inherit toScreen and shrink
    // along, while hitToScreen stays unchanged so the touch area does not move under the finger.
    g.toScreen = g.toScreen * Translate(c) * Scale(glm::vec2(pressScale_)) * Translate(-c);
  }
  g.clipped = p.childClipped;
  g.clip = p.childClip;
  ApplyMask(*gameObject(), g);
  return g;
}

RectGeometry RectTransform::Geometry() const {
  const GameObject* obj = gameObject();
  if (const Canvas* c = obj->GetComponent<Canvas>(); c && c->IsRoot()) return c->RootGeometry();
  const GameObject* parent = obj->Parent();
  const RectTransform* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
  // With no parent rect the default geometry has placed false, which Resolve copies down, so hit
  // tests fail.
  if (!prt) return Resolve(RectGeometry{});
  return Resolve(prt->Geometry());
}

glm::vec2 RectTransform::ScreenCenter() const {
  const RectGeometry g = Geometry();
  return glm::vec2(g.hitToScreen * glm::vec3(g.rect.Center(), 1.f));
}

std::optional<glm::vec2> RectTransform::ScreenToLocal(glm::vec2 screen) const {
  const RectGeometry g = Geometry();
  // Also empty when the element is scaled to nothing, as in HitTest.
  if (!g.placed || std::abs(glm::determinant(g.hitToScreen)) < 1e-12f) return std::nullopt;
  return glm::vec2(glm::inverse(g.hitToScreen) * glm::vec3(screen, 1.f));
}

}  // namespace engine::ui
