/*
 * Starts tweens on real UI elements, steps the clock and reads the elements back. The tests cover
 * landing exactly on the target, leaving the other axis alone, running while game time is stopped,
 * and ending when the element is destroyed or was null from the start.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/ui_tweens.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using UiTweensTest = testing::UiTest;

TEST_F(UiTweensTest, ElementValuesReachTheirTargetsExactly) {
  Image* im = ImageAt("Bar", canvasObj, Anchor::MiddleCenter, {10, 20}, {100, 50});
  auto* rt = im->gameObject()->GetComponent<RectTransform>();
  im->SetType(ImageType::Filled);
  im->SetFillAmount(0.f);
  TweenAnchoredPosition(rt, {300, -40}, 0.5f);
  TweenSizeDelta(rt, {200, 80}, 0.25f);
  TweenFillAmount(im, 0.8f, 0.3f);
  TweenAlpha(im, 0.25f, 0.4f);
  // At 0.1 s the 0.5 s move must be strictly between its ends; the further 1.0 s outlasts the
  // longest tween.
  Advance(0.1);
  EXPECT_GT(rt->AnchoredPosition().x, 10.f);
  EXPECT_LT(rt->AnchoredPosition().x, 300.f);
  Advance(1.0);
  EXPECT_EQ(rt->AnchoredPosition(), glm::vec2(300, -40));
  EXPECT_EQ(rt->SizeDelta(), glm::vec2(200, 80));
  EXPECT_FLOAT_EQ(im->FillAmount(), 0.8f);
  EXPECT_FLOAT_EQ(im->Alpha(), 0.25f);
  EXPECT_FLOAT_EQ(im->Color().r, 1.f);
}

TEST_F(UiTweensTest, OneAxisLeavesTheOtherFreeAndRealTimeIgnoresAPause) {
  auto* rt = Element("Popup", canvasObj, Anchor::MiddleCenter, {0, 0}, {100, 100});
  TweenAnchoredPositionY(rt, 500.f, 0.3f).SetRealTime();
  Time::SetTimeScale(0.f);
  Frames(3);
  // Set while the tween is running: had it written both axes, 77 would be overwritten by the time
  // it ends.
  rt->SetAnchoredPosition({77.f, rt->AnchoredPosition().y});
  Advance(0.5);
  EXPECT_EQ(rt->AnchoredPosition(), glm::vec2(77, 500));
  // The time scale is set through a static call, so it is put back for whatever runs next.
  Time::SetTimeScale(1.f);
}

TEST_F(UiTweensTest, DestroyingTheElementStopsItsTweens) {
  Image* im = ImageAt("Icon", canvasObj, Anchor::MiddleCenter, {0, 0}, {10, 10});
  const Tween t = TweenColor(im, {0, 0, 0, 1}, 1.f);
  Frames(2);
  Destroy(im->gameObject());
  Frames(2);
  // The handle may still be asked after its target is gone, and then answers inactive.
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(TweenFillAmount(nullptr, 1.f, 1.f).IsActive());
  EXPECT_TRUE(Logged(LogType::Error, "TweenFillAmount: no target element"));
}

}  // namespace
}  // namespace engine::ui
