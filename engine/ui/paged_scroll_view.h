#pragma once
// A horizontal strip of full-width pages behind a clipping mask: the finger drags between
// pages and on release the strip snaps to the nearest one (or the next, after a flick).
#include "engine/core/event.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

class PagedScrollView : public Component, public PointerHandler, public LayoutController {
 public:
  // The new page, once per change: at release, or when GoToPage picks another page.
  Event<int> OnPageChanged;

  // Adds the mask, and a see-through raycast target so drags between items still scroll.
  void Awake() override;
  // Builds the content strip with pageCount pages ("Page0", "Page1", ...; existing children
  // of the content are reused) and shows startPage at once.
  void Setup(int pageCount, int startPage);
  int PageCount() const { return pageCount_; }
  int CurrentPage() const { return currentPage_; }
  // Clamped to the pages there are; animate false jumps there at once.
  void GoToPage(int page, bool animate = true);
  GameObject* Content() const { return content_.Get(); }
  GameObject* Page(int i) const;
  // Where the strip stands, in pages (1.5: half-way between the second and third).
  float ScrollPosition() const { return position_; }
  bool IsDragging() const { return dragging_; }
  bool IsSnapping() const { return snapping_; }

  float snapSpeed = 14.f;      // per second, exponential approach in real time
  float flickSpeed = 1.5f;     // pages per second that count as a flick to the next page
  float elasticity = 0.35f;    // how far a drag past the first or last page follows the finger

  void Update() override;
  void ApplyLayout(const RectGeometry& self) override;

  bool HandlesDrag() const override { return pageCount_ > 0; }
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

 private:
  void DragBy(float screenDx);
  float PageWidthPixels() const;
  ObjectRef<GameObject> content_;
  int pageCount_ = 0;
  int currentPage_ = 0;
  float position_ = 0.f;
  float target_ = 0.f;
  float velocity_ = 0.f;  // pages per second while dragging
  bool dragging_ = false;
  bool snapping_ = false;
};

}  // namespace engine::ui
