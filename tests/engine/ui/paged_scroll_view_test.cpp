#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/paged_scroll_view.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

class PagedScrollViewTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto* rt = Element("Pages", canvasObj, Anchor::MiddleCenter, {0, 0}, {800, 600});
    view = rt->gameObject()->AddComponent<PagedScrollView>();
    view->Setup(4, 1);
    sub = view->OnPageChanged.Subscribe([this](int p) { changes.push_back(p); });
  }
  // A drag from the view's centre by dx screen pixels over the given frames, then release.
  void Drag(float dx, int frames) {
    const glm::vec2 start{540, 960};
    Input::FingerDown(1, start);
    Frames(1);
    for (int i = 1; i <= frames; ++i) {
      Input::FingerMove(1, start + glm::vec2(dx * static_cast<float>(i) / static_cast<float>(frames), 0));
      Frames(1);
    }
    Input::FingerUp(1);
    Frames(1);
  }
  void Settle() { Advance(2.0); }

  PagedScrollView* view = nullptr;
  std::vector<int> changes;
  Subscription sub;
};

TEST_F(PagedScrollViewTest, ReleaseSnapsToTheNearestPageAndReportsOnce) {
  EXPECT_FLOAT_EQ(view->ScrollPosition(), 1.f);
  // Slow drags (no flick): the nearest page wins.
  const struct {
    float dx;
    int page;
  } kCases[] = {
      {-300.f, 1},  // less than half a page to the left: back to where it was
      {-500.f, 2},  // more than half: the next page
      {+900.f, 1},
      {-5000.f, 3},  // far past the end: the last page
      {+9000.f, 0},
  };
  int expectedChanges = 0;
  int page = 1;
  for (auto c : kCases) {
    SCOPED_TRACE(c.dx);
    Drag(c.dx, 60);
    if (c.page != page) ++expectedChanges;
    page = c.page;
    EXPECT_EQ(view->CurrentPage(), c.page);
    EXPECT_EQ(static_cast<int>(changes.size()), expectedChanges) << "reported at release, once";
    Settle();
    EXPECT_FLOAT_EQ(view->ScrollPosition(), static_cast<float>(c.page));
    EXPECT_FALSE(view->IsSnapping());
    EXPECT_EQ(static_cast<int>(changes.size()), expectedChanges) << "and not again while snapping";
  }
  EXPECT_EQ(changes, (std::vector<int>{2, 1, 3, 0}));
}

TEST_F(PagedScrollViewTest, AQuickFlickTurnsOnePage) {
  Drag(-150.f, 3);
  EXPECT_EQ(view->CurrentPage(), 2);
  Drag(+150.f, 3);
  EXPECT_EQ(view->CurrentPage(), 1);
  EXPECT_EQ(changes, (std::vector<int>{2, 1}));
}

TEST_F(PagedScrollViewTest, PagesFollowTheStripAndTheMaskClipsThem) {
  // Every page is as wide as the view; page 1 shows now.
  auto* item = ImageAt("Item", view->Page(2), Anchor::MiddleCenter, {0, 0}, {100, 100});
  GameObject* p1 = view->Page(1);
  ASSERT_NE(p1, nullptr);
  Ui::RefreshLayout();
  const Rect shown = p1->GetComponent<RectTransform>()->Geometry().ScreenBounds();
  EXPECT_NEAR(shown.min.x, 140.f, 0.01f);
  EXPECT_NEAR(shown.size.x, 800.f, 0.01f);
  // The item sits on page 2, off to the right of the mask: not hit, drawn clipped away.
  EXPECT_NE(EventSystem::Raycast({540 + 800, 960}), item->gameObject());
  UiDrawList list;
  Ui::BuildDrawList(list);
  bool sawItem = false;
  for (auto& it : list.items)
    if (auto* q = std::get_if<UiQuad>(&it); q && q->sprite == nullptr && q->color.a > 0.f) {
      sawItem = true;
      EXPECT_TRUE(q->clipped);
      EXPECT_TRUE(q->clip.Intersect(Rect{q->corners[0], q->corners[2] - q->corners[0]}).Empty());
    }
  EXPECT_TRUE(sawItem);

  view->GoToPage(2, false);
  EXPECT_EQ(EventSystem::Raycast({540, 960}), item->gameObject());
  view->GoToPage(2);
  view->GoToPage(99);
  EXPECT_EQ(view->CurrentPage(), 3);
  EXPECT_EQ(changes, (std::vector<int>{2, 3}));
}

TEST_F(PagedScrollViewTest, ADragOverAButtonScrollsInsteadOfClicking) {
  int clicks = 0;
  ButtonAt("Buy", view->Page(1), {0, 0}, {300, 300}, &clicks);
  Drag(-500.f, 30);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(view->CurrentPage(), 2);
  view->GoToPage(1, false);
  Drag(0.f, 1);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::ui
