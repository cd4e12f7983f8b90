#pragma once
// Placement of an interface element inside its parent's rect: anchors, pivot, position and
// size in canvas units (1080 x 1920 reference pixels), with the object's Transform adding
// local scale and a rotation about the view axis.
#include <optional>

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/ui/ui_types.h"

namespace engine::ui {

class Canvas;

// Where one element ended up this frame.
struct RectGeometry {
  glm::mat3 toScreen{1.f};     // local point (relative to the pivot) -> screen pixels, as drawn
  glm::mat3 hitToScreen{1.f};  // the same without a button's pressed look, for hit tests
  Rect rect;                   // local rect, canvas units
  bool clipped = false;
  Rect clip;  // screen pixels: what the masks above let through
  bool childClipped = false;
  Rect childClip;  // what is left for our children, with our own mask applied
  Canvas* canvas = nullptr;
  bool placed = false;  // false when no canvas is above us

  glm::vec2 ToScreen(glm::vec2 local) const { return glm::vec2(toScreen * glm::vec3(local, 1.f)); }
  // Axis-aligned screen bounds of the rect.
  Rect ScreenBounds() const;
  // Bottom-left, bottom-right, top-right, top-left in screen pixels.
  void ScreenCorners(glm::vec2 out[4]) const;
  bool HitTest(glm::vec2 screen) const;
};

class RectTransform : public Component {
 public:
  glm::vec2 AnchorMin() const { return anchorMin_; }
  glm::vec2 AnchorMax() const { return anchorMax_; }
  glm::vec2 Pivot() const { return pivot_; }
  glm::vec2 AnchoredPosition() const { return anchoredPosition_; }
  glm::vec2 SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(glm::vec2 a) { anchorMin_ = a; }
  void SetAnchorMax(glm::vec2 a) { anchorMax_ = a; }
  void SetAnchors(glm::vec2 min, glm::vec2 max) { anchorMin_ = min, anchorMax_ = max; }
  void SetPivot(glm::vec2 p) { pivot_ = p; }
  void SetAnchoredPosition(glm::vec2 p) { anchoredPosition_ = p; }
  void SetSizeDelta(glm::vec2 s) { sizeDelta_ = s; }
  // Anchors and pivot at one point of the parent, with a fixed size.
  void Place(Anchor at, glm::vec2 position, glm::vec2 size);
  // Fills the parent minus insets (left, bottom, right, top).
  void Stretch(glm::vec4 insets = glm::vec4(0.f));

  // Resolved against the parents as they are now.
  RectGeometry Geometry() const;
  Rect LocalRect() const { return Geometry().rect; }
  glm::vec2 Size() const { return Geometry().rect.size; }
  glm::vec2 ScreenCenter() const;
  // A screen point in our local space (relative to the pivot), nullopt when not placed.
  std::optional<glm::vec2> ScreenToLocal(glm::vec2 screen) const;

  // A button's pressed look scales what is drawn, not what is hit.
  void SetPressScale(float s) { pressScale_ = s; }
  float PressScale() const { return pressScale_; }

  // Geometry of this element given its parent's.
  RectGeometry Resolve(const RectGeometry& parent) const;

 private:
  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.f};
  glm::vec2 sizeDelta_{100.f};
  float pressScale_ = 1.f;
};

// Clips the children of its object to its rect (axis-aligned, screen space), for drawing and hits.
class RectMask : public Component {};

}  // namespace engine::ui
