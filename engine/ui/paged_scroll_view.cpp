/*
 * Scrolls a strip of pages by keeping one number, position_, measured in pages. Setup has to run
 * first: until then there are no pages and drags are refused. Drag events move position_ directly,
 * release or GoToPage picks target_, and Update glides towards it while no finger is dragging.
 * ApplyLayout turns position_ into the content's offset, so the other methods never move the strip
 * themselves.
 */
#include "engine/ui/paged_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

namespace engine::ui {

void PagedScrollView::Awake() {
  GameObject* g = gameObject();
  if (!g->GetComponent<RectTransform>()) g->AddComponent<RectTransform>();
  if (!g->GetComponent<RectMask>()) g->AddComponent<RectMask>();
  // Alpha 0 makes Image::Emit skip it, while it still takes touches because raycast targets are on
  // by default.
  if (!g->GetComponent<Graphic>()) g->AddComponent<Image>()->SetColor({1.f, 1.f, 1.f, 0.f});
}

// May be called again: content and pages are reused, and any motion in progress is dropped.
// OnPageChanged is not raised for the starting page.
void PagedScrollView::Setup(int pageCount, int startPage) {
  if (pageCount < 1) {
    Log::Warning("PagedScrollView '" + gameObject()->Path() + "': page count " + std::to_string(pageCount) +
                 " is below 1; using one page");
    pageCount = 1;
  }
  pageCount_ = pageCount;
  GameObject* content = content_.Get();
  if (!content) {
    content = gameObject()->Find("Content");
    if (!content) content = GameObject::Create("Content", gameObject());
    if (!content->GetComponent<RectTransform>()) content->AddComponent<RectTransform>();
    content_ = content;
  }
  // Adds just the pages that are lacking; children beyond pageCount_ stay, but Page and
  // ApplyLayout do not reach them.
  for (int i = static_cast<int>(content->ChildCount()); i < pageCount_; ++i)
    GameObject::Create("Page" + std::to_string(i), content)->AddComponent<RectTransform>();
  currentPage_ = std::clamp(startPage, 0, pageCount_ - 1);
  position_ = target_ = static_cast<float>(currentPage_);
  snapping_ = dragging_ = false;
  velocity_ = 0.f;
}

GameObject* PagedScrollView::Page(int i) const {
  GameObject* c = content_.Get();
  return (c && i >= 0 && i < pageCount_) ? c->Child(static_cast<std::size_t>(i)) : nullptr;
}

void PagedScrollView::GoToPage(int page, bool animate) {
  if (pageCount_ < 1) return;
  page = std::clamp(page, 0, pageCount_ - 1);
  target_ = static_cast<float>(page);
  // Within a ten-thousandth of a page there is nothing to glide, so the position is set outright.
  snapping_ = animate && std::abs(position_ - target_) > 1e-4f;
  if (!snapping_) position_ = target_;
  if (page != currentPage_) {
    currentPage_ = page;
    // Raised after the state is updated, so a handler sees the new page; with animation this is
    // when the glide starts, not when it ends.
    OnPageChanged.Raise(page);
  }
}

float PagedScrollView::PageWidthPixels() const {
  const auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return 0.f;
  const RectGeometry g = rt->Geometry();
  // The page's width on screen: 1080 units at a scale of 0.5 give 540 pixels. hitToScreen leaves
  // out any pressed scaling.
  return rt->Size().x * glm::length(glm::vec2(g.hitToScreen[0]));
}

void PagedScrollView::DragBy(float screenDx) {
  const float w = PageWidthPixels();
  if (w <= 0.f) return;
  // On a 540 pixel page, moving the finger 135 pixels left gives a step of 0.25 pages.
  float step = -screenDx / w;  // finger to the left shows the next page
  const float last = static_cast<float>(pageCount_ - 1);
  // Resistance applies to steps leading further out, so dragging back from beyond an end follows
  // the finger fully.
  if ((position_ < 0.f && step < 0.f) || (position_ > last && step > 0.f)) step *= elasticity;
  position_ += step;
  const float dt = Time::UnscaledDeltaTime();
  // Averages each new speed half and half with the previous value to smooth uneven events; a zero
  // frame time would divide by zero.
  if (dt > 0.f) velocity_ = velocity_ * 0.5f + (step / dt) * 0.5f;
}

void PagedScrollView::OnBeginDrag(const PointerEvent& e) {
  dragging_ = true;
  // Catches a strip that is still gliding, so the finger takes over from where it stands.
  snapping_ = false;
  velocity_ = 0.f;
  DragBy(e.delta.x);
}

void PagedScrollView::OnDrag(const PointerEvent& e) { DragBy(e.delta.x); }

void PagedScrollView::OnEndDrag(const PointerEvent&) {
  if (!dragging_) return;
  dragging_ = false;
  // From page 1, a release at 1.3 rounds back to 1, but a speed of 2 exceeds flickSpeed and gives
  // page 2. A flick beyond either end is clamped, so the strip glides back without an event.
  int page = static_cast<int>(std::lround(position_));
  // A quick flick turns the page even when the finger travelled less than half of it.
  if (page == currentPage_ && std::abs(velocity_) >= flickSpeed) page += velocity_ > 0.f ? 1 : -1;
  target_ = static_cast<float>(std::clamp(page, 0, pageCount_ - 1));
  snapping_ = true;
  GoToPage(page, true);
}

void PagedScrollView::Update() {
  if (!snapping_ || dragging_) return;
  // The exponential makes the glide independent of frame rate: at speed 14 and 1/60 s it covers
  // about 21% of the remaining distance.
  const float k = 1.f - std::exp(-snapSpeed * Time::UnscaledDeltaTime());
  position_ += (target_ - position_) * k;
  // An exponential approach never quite arrives, so it ends within half a pixel. The floor of 1
  // covers a width of zero.
  if (std::abs(target_ - position_) * std::max(PageWidthPixels(), 1.f) < 0.5f) {
    position_ = target_;
    snapping_ = false;
  }
}

void PagedScrollView::ApplyLayout(const RectGeometry& self) {
  GameObject* content = content_.Get();
  if (!content) return;
  const float w = self.rect.size.x;
  auto* crt = content->GetComponent<RectTransform>();
  if (!crt) return;
  crt->SetAnchors({0.f, 0.f}, {0.f, 1.f});
  crt->SetPivot({0.f, 0.5f});
  crt->SetSizeDelta({w * static_cast<float>(pageCount_), 0.f});
  // At position 1.5 with 1080 wide pages the content sits at -1620. Pages hold fixed places inside
  // it, so this one offset scrolls them all.
  crt->SetAnchoredPosition({-position_ * w, 0.f});
  for (int i = 0; i < pageCount_; ++i) {
    GameObject* p = content->Child(static_cast<std::size_t>(i));
    auto* prt = p ? p->GetComponent<RectTransform>() : nullptr;
    if (!prt) continue;
    prt->SetAnchors({0.f, 0.f}, {0.f, 1.f});
    prt->SetPivot({0.f, 0.5f});
    prt->SetSizeDelta({w, 0.f});
    prt->SetAnchoredPosition({static_cast<float>(i) * w, 0.f});
  }
}

}  // namespace engine::ui
