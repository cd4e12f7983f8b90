/*
 * Checks where horizontal and vertical layout groups put their children, and how a group fits
 * itself to its content. Each test builds a group with children, runs Ui::RefreshLayout and only
 * then reads geometry back, so the numbers reflect a finished layout pass. ChildRects turns screen
 * bounds into offsets from the group's corner, which lets the expected tables ignore where the
 * group sits on the canvas.
 */
#include <gtest/gtest.h>

#include "engine/ui/layout_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using LayoutGroupTest = testing::UiTest;

// Child rects in the group's local space with the group's bottom-left at the origin.
std::vector<Rect> ChildRects(RectTransform* group) {
  const RectGeometry g = group->Geometry();
  // ScreenBounds is in screen space, so the group's corner is mapped there too before subtracting.
  // Sizes stay in screen pixels and match canvas units only at scale 1.
  const glm::vec2 origin = glm::vec2(g.hitToScreen * glm::vec3(g.rect.min, 1.f));
  std::vector<Rect> out;
  for (auto& c : group->gameObject()->Children()) {
    Rect r = c->GetComponent<RectTransform>()->Geometry().ScreenBounds();
    r.min -= origin;
    out.push_back(r);
  }
  return out;
}

TEST_F(LayoutGroupTest, RowsAndColumnsHonourPaddingSpacingAndAlignment) {
  struct Case {
    const char* name;
    bool horizontal;
    Anchor align;
    bool expand;
    std::vector<Rect> want;  // three children of 100x50, 60x80, 40x40 in a 500x300 group
  };
  // Padding leaves x from 10 to 460 and y from 30 to 220. In the centred row the children and two
  // gaps of 20 take 240 of 450, so the row starts at 10 + 210 / 2 = 115, and the first child's
  // bottom is 125 - 25 = 100.
  const Case kCases[] = {
      {"row, upper left", true, Anchor::UpperLeft, false, {{{10, 170}, {100, 50}}, {{130, 140}, {60, 80}}, {{210, 180}, {40, 40}}}},
      {"row, centred", true, Anchor::MiddleCenter, false, {{{115, 100}, {100, 50}}, {{235, 85}, {60, 80}}, {{315, 105}, {40, 40}}}},
      {"row, lower right", true, Anchor::LowerRight, false, {{{220, 30}, {100, 50}}, {{340, 30}, {60, 80}}, {{420, 30}, {40, 40}}}},
      // Free room (450 - 200 - 2 gaps of 10 = 230) shared; the cross axis filled.
      {"row, expanding", true, Anchor::UpperLeft, true, {{{10, 30}, {100 + 230.f / 3, 190}}, {{120 + 230.f / 3, 30}, {60 + 230.f / 3, 190}},
                                                         {{190 + 460.f / 3, 30}, {40 + 230.f / 3, 190}}}},
      {"column, upper left", false, Anchor::UpperLeft, false, {{{10, 170}, {100, 50}}, {{10, 85}, {60, 80}}, {{10, 40}, {40, 40}}}},
      {"column, lower centre", false, Anchor::LowerCenter, false, {{{185, 160}, {100, 50}}, {{205, 75}, {60, 80}}, {{215, 30}, {40, 40}}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* rt = Element("Group", canvasObj, Anchor::MiddleCenter, {0, 0}, {500, 300});
    // The two group types are siblings, so one branch needs the cast to give the conditional a
    // common pointer type.
    LayoutGroup* g = c.horizontal ? static_cast<LayoutGroup*>(rt->gameObject()->AddComponent<HorizontalLayoutGroup>())
                                  : rt->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->padding = {10, 40, 80, 30};  // left, right, top, bottom
    g->spacing = c.horizontal ? 20.f : 5.f;
    if (c.horizontal && c.expand) g->spacing = 10.f;
    g->childAlignment = c.align;
    g->controlChildWidth = g->controlChildHeight = g->forceExpandWidth = g->forceExpandHeight = c.expand;
    // The far-off position and corner anchor make a child that the group failed to place stand
    // out.
    for (glm::vec2 s : {glm::vec2(100, 50), glm::vec2(60, 80), glm::vec2(40, 40)})
      Element("Child", rt->gameObject(), Anchor::UpperRight, {999, 999}, s);
    Ui::RefreshLayout();
    const auto got = ChildRects(rt);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i].min.x, c.want[i].min.x, 0.01f);
      EXPECT_NEAR(got[i].min.y, c.want[i].min.y, 0.01f);
      EXPECT_NEAR(got[i].size.x, c.want[i].size.x, 0.01f);
      EXPECT_NEAR(got[i].size.y, c.want[i].size.y, 0.01f);
    }
    DestroyImmediate(rt->gameObject());
  }
}

TEST_F(LayoutGroupTest, HiddenAndIgnoredChildrenTakeNoRoomAndFitResizesTheGroup) {
  auto* rt = Element("Row", canvasObj, Anchor::MiddleLeft, {0, 0}, {10, 100});
  // With the pivot on the left edge, fitting the width grows the row to the right and its left
  // edge stays at x = 0.
  rt->SetPivot({0.f, 0.5f});
  auto* row = rt->gameObject()->AddComponent<HorizontalLayoutGroup>();
  row->padding = {5, 5, 0, 0};
  row->spacing = 10.f;
  row->fitToContent = true;
  auto* a = Element("A", rt->gameObject(), Anchor::MiddleCenter, {0, 0}, {50, 50});
  auto* hidden = Element("Hidden", rt->gameObject(), Anchor::MiddleCenter, {0, 0}, {50, 50});
  hidden->gameObject()->SetActive(false);
  auto* free = Element("Free", rt->gameObject(), Anchor::MiddleCenter, {123, 0}, {50, 50});
  free->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  auto* b = Element("B", rt->gameObject(), Anchor::MiddleCenter, {0, 0}, {30, 50});
  Ui::RefreshLayout();
  // Only A and B count, with a single gap between them: a skipped child must give up its spacing
  // as well as its width.
  EXPECT_NEAR(rt->Size().x, 5 + 50 + 10 + 30 + 5, 0.01f);
  EXPECT_NEAR(b->Geometry().ScreenBounds().min.x - a->Geometry().ScreenBounds().min.x, 60.f, 0.01f);
  // The free child keeps its offset of 123 from the group's centre, and that centre is now 50
  // because the fitted row is 100 wide.
  EXPECT_NEAR(free->ScreenCenter().x, 50.f + 123.f, 0.01f) << "left where it was";
}

}  // namespace
}  // namespace engine::ui
