/*
 * Checks how RectTransform turns anchors, pivots, offsets and parent transforms into screen rects,
 * and how the canvas scales with the window. Tests set the screen size or transforms first, then
 * compare Geometry, ScreenCenter or the canvas mappings with values worked out by hand. Positions
 * and sizes are given in canvas units while results are in screen pixels, so expectations are
 * multiplied by the canvas scale wherever it isn't 1.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using RectTransformTest = testing::UiTest;

void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.min.x, want.min.x, 0.01f);
  EXPECT_NEAR(got.min.y, want.min.y, 0.01f);
  EXPECT_NEAR(got.size.x, want.size.x, 0.01f);
  EXPECT_NEAR(got.size.y, want.size.y, 0.01f);
}

TEST_F(RectTransformTest, AnchorsAndPivotsFollowTheWindow) {
  // Inside this test the struct's name hides the Element helper that other tests call.
  struct Element {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    // Expected rect in canvas units for a canvas of size W x H.
    Rect (*expect)(glm::vec2 wh);
  };
  // Size is the anchor span plus sizeDelta, and the pivot point sits at its place in that span
  // plus the offset. For the lifted right half, the height is s.y - 100, and a centred pivot
  // raised by 40 puts the bottom at 50 + 40 = 90. The lambdas capture nothing, so they convert to
  // the plain function pointer.
  const Element kElements[] = {
      {"top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}, [](glm::vec2 s) { return Rect{{20, s.y - 130}, {200, 100}}; }},
      {"bottom-right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, [](glm::vec2 s) { return Rect{{s.x - 110, 10}, {100, 50}}; }},
      {"centre, pivot at its corner", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {50, 50},
       [](glm::vec2 s) { return Rect{s * 0.5f, {50, 50}}; }},
      {"top band", {0, 1}, {1, 1}, {.5f, 1}, {0, -5}, {-20, 80}, [](glm::vec2 s) { return Rect{{10, s.y - 85}, {s.x - 20, 80}}; }},
      {"right half, lifted", {.5f, 0}, {1, 1}, {.5f, .5f}, {0, 40}, {0, -100},
       [](glm::vec2 s) { return Rect{{s.x * 0.5f, 90}, {s.x * 0.5f, s.y - 100}}; }},
  };
  struct Window {
    glm::vec2 screen;
    float scale;
    glm::vec2 canvasSize;
  };
  // Width is matched: a taller phone gets a taller canvas.
  const Window kWindows[] = {{{1080, 1920}, 1.f, {1080, 1920}}, {{1440, 3200}, 1440.f / 1080.f, {1080, 2400}}};

  std::vector<RectTransform*> rts;
  for (const Element& e : kElements) {
    auto* rt = GameObject::Create(e.name, canvasObj)->AddComponent<RectTransform>();
    rt->SetAnchors(e.anchorMin, e.anchorMax);
    rt->SetPivot(e.pivot);
    rt->SetAnchoredPosition(e.pos);
    rt->SetSizeDelta(e.sizeDelta);
    rts.push_back(rt);
  }
  for (const Window& w : kWindows) {
    // The rects are built once, before the loop, so they must follow a window change without being
    // set up again.
    Input::SetScreenSize(w.screen);
    EXPECT_NEAR(canvas->ScaleFactor(), w.scale, 1e-4f);
    EXPECT_NEAR(canvas->Size().x, w.canvasSize.x, 0.01f);
    EXPECT_NEAR(canvas->Size().y, w.canvasSize.y, 0.01f);
    for (std::size_t i = 0; i < rts.size(); ++i) {
      SCOPED_TRACE(std::string(kElements[i].name) + " at " + std::to_string(static_cast<int>(w.screen.x)));
      const Rect want = kElements[i].expect(w.canvasSize);
      // Scaling both corner and size gives pixels: at 1440 wide the scale is 4/3, so a left offset
      // of 20 lands at about 26.67.
      ExpectRect(rts[i]->Geometry().ScreenBounds(), Rect{want.min * w.scale, want.size * w.scale});
    }
  }
}

TEST_F(RectTransformTest, MatchBlendsWidthAndHeight) {
  Input::SetScreenSize({2160, 1920});  // twice as wide as the reference, same height
  const struct {
    float match;
    // The width ratio is 2 and the height ratio 1. Halfway gives their geometric mean, about
    // 1.414, where a linear blend would give 1.5.
    float scale;
  } kCases[] = {{0.f, 2.f}, {1.f, 1.f}, {0.5f, std::sqrt(2.f)}};
  for (auto c : kCases) {
    SCOPED_TRACE(c.match);
    canvas->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->Size().x * c.scale, 2160.f, 0.01f);
  }
}

TEST_F(RectTransformTest, ScaleAndRotationCarryToChildren) {
  auto* parent = Element("Parent", canvasObj, Anchor::MiddleCenter, {0, 0}, {200, 200});
  parent->transform()->SetLocalEulerAngles({0, 0, 90});
  parent->transform()->SetLocalScale({2, 2, 1});
  auto* child = Element("Child", parent->gameObject(), Anchor::MiddleCenter, {100, 0}, {10, 20});
  // +X of the parent points up after a quarter turn, and every length doubles.
  const glm::vec2 c = child->ScreenCenter();
  EXPECT_NEAR(c.x, 540.f, 0.01f);
  EXPECT_NEAR(c.y, 960.f + 200.f, 0.01f);
  // The quarter turn swaps the child's 10 x 20 sides and the parent's scale doubles them, giving
  // 40 x 20 around (540, 1160).
  ExpectRect(child->Geometry().ScreenBounds(), Rect{{540 - 20, 1160 - 10}, {40, 20}});
  // And the way back: the screen point maps to the child's own pivot.
  const auto local = child->ScreenToLocal(c);
  ASSERT_TRUE(local.has_value());
  EXPECT_NEAR(glm::length(*local), 0.f, 1e-3f);
}

TEST_F(RectTransformTest, StretchLeavesInsetsWhateverThePivot) {
  for (glm::vec2 pivot : {glm::vec2(0.5f), glm::vec2(0.f, 1.f), glm::vec2(1.f, 0.2f)}) {
    auto* rt = GameObject::Create("S", canvasObj)->AddComponent<RectTransform>();
    rt->SetPivot(pivot);
    // The insets run left, bottom, right, top, as the expected rect shows: its corner is (10, 20),
    // and it loses 10 + 30 in width and 20 + 40 in height.
    rt->Stretch({10, 20, 30, 40});
    ExpectRect(rt->Geometry().ScreenBounds(), Rect{{10, 20}, {1080 - 40, 1920 - 60}});
  }
}

TEST_F(RectTransformTest, ElementsOutsideACanvasAreNotPlaced) {
  // Created without a parent, so no canvas stands above it to give it a place on the screen.
  auto* loose = GameObject::Create("Loose")->AddComponent<RectTransform>();
  EXPECT_FALSE(loose->Geometry().placed);
  EXPECT_FALSE(loose->ScreenToLocal({10, 10}).has_value());
}

TEST_F(RectTransformTest, WorldPointsMapToCanvasOffsetsFromTheCentre) {
  Input::SetScreenSize({720, 1280});  // canvas stays 1080 x 1920 units
  // The camera sits at z = -10 and looks along +z, so the origin falls at the screen's centre.
  const glm::mat4 view = glm::lookAtLH(glm::vec3(0, 0, -10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
  const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(60.f), 720.f / 1280.f, 0.1f, 100.f);
  const glm::mat4 vp = proj * view;

  const auto centre = canvas->WorldToCanvas(vp, {0, 0, 0});
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 0.f, 1e-3f);
  EXPECT_NEAR(centre->y, 0.f, 1e-3f);

  // A point up and to the right of the target lands up and to the right on the canvas.
  const auto upRight = canvas->WorldToCanvas(vp, {1, 2, 0});
  ASSERT_TRUE(upRight.has_value());
  EXPECT_GT(upRight->x, 0.f);
  EXPECT_GT(upRight->y, upRight->x);
  // It matches the projection done by hand.
  const glm::vec4 clip = vp * glm::vec4(1, 2, 0, 1);
  // Clip y over w runs from -1 to 1, so half the canvas height, 960, turns it into an offset from
  // the centre: about 0.346 x 960 = 333.
  EXPECT_NEAR(upRight->y, clip.y / clip.w * 960.f, 0.05f);

  // Here w is negative, and dividing by it would mirror the point into view, so the result must be
  // empty instead.
  EXPECT_FALSE(canvas->WorldToCanvas(vp, {0, 0, -20}).has_value()) << "behind the camera";
}

}  // namespace
}  // namespace engine::ui
