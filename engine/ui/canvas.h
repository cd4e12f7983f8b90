#pragma once
// The root of an interface: a screen-space layer over the 3D view whose units are reference
// pixels scaled to the window. Draw order is hierarchy order; canvases stack by sort order.
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"

namespace engine::ui {

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
 public:
  void Awake() override;  // adds the RectTransform the canvas drives
  void OnEnable() override;
  void OnDisable() override;

  glm::vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(glm::vec2 r);
  // 0 keeps the reference width on screen, 1 the height; values between blend the two.
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m);
  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }
  CanvasRenderMode RenderMode() const { return renderMode_; }
  void SetRenderMode(CanvasRenderMode m) { renderMode_ = m; }
  // Camera mode: how far in front of the camera the renderer places the canvas.
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d) { planeDistance_ = d; }

  // Screen pixels per canvas unit for the current window.
  float ScaleFactor() const;
  // Canvas size in canvas units.
  glm::vec2 Size() const;
  // Only a canvas with no canvas above it owns a layer; nested ones act as plain elements.
  bool IsRoot() const;
  RectGeometry RootGeometry() const;

  // Screen pixels -> canvas units relative to the canvas centre.
  glm::vec2 ScreenToCanvas(glm::vec2 screen) const;
  // A world point seen through a camera -> canvas units relative to the centre (what an
  // element anchored at the centre puts in its anchored position). nullopt behind the camera.
  std::optional<glm::vec2> WorldToCanvas(const glm::mat4& viewProjection, glm::vec3 world) const;

  // Root canvases in draw order (sort order, then hierarchy order).
  static std::vector<Canvas*> All();
  static void All(std::vector<Canvas*>& out);  // the same into `out`, reusing its storage

 private:
  glm::vec2 referenceResolution_{1080.f, 1920.f};
  float match_ = 0.f;
  int sortOrder_ = 0;
  CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpaceOverlay;
  float planeDistance_ = 10.f;
};

// Components that place their children (layout groups, the paged scroll view). They run
// parents first before anything reads the interface.
class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void ApplyLayout(const RectGeometry& self) = 0;
};

// One visited element during a walk of the interface.
struct UiVisit {
  GameObject* object;
  RectTransform* rect;
  const RectGeometry& geometry;
};

class Ui {
 public:
  // Runs the layout controllers, then visits every active element of every root canvas in
  // draw order. Returning false from fn skips that element's children.
  static void Walk(const std::function<bool(const UiVisit&)>& fn);
  static void RefreshLayout();
  // Everything visible, back to front.
  static void BuildDrawList(UiDrawList& out);
  // The topmost raycast target under a screen point, ignoring whether input is switched on.
  static GameObject* HitTest(glm::vec2 screen);

 private:
  static void WalkNoLayout(const std::function<bool(const UiVisit&)>& fn);
};

}  // namespace engine::ui
