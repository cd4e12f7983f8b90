/*
 * Checks that TipTween pulses its object's scale between 1 and 1.07 and still does so after an
 * hour of frames.
 */
#include "game/ui/hud/tip_tween.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

using TipTweenTest = testing_support::EngineTest;

TEST_F(TipTweenTest, PulsesBetweenOneAndTheSwellForAsLongAsItLives) {
  auto* obj = engine::GameObject::Create("Tip");
  obj->AddComponent<TipTween>();
  float lo = 10.f, hi = 0.f;
  // An hour of frames: the pulse neither drifts nor stops.
  for (int i = 0; i < 60 * 60 * 60; ++i) {
    Frames(1);
    // Only the last 120 of 216000 frames are measured, so drift gathered over the run would show
    // in lo or hi.
    if (i < 60 * 60 * 60 - 120) continue;
    const float s = obj->transform()->LocalScale().x;
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  EXPECT_NEAR(lo, 1.f, 0.01f);
  EXPECT_NEAR(hi, 1.07f, 0.01f);
}

}  // namespace
}  // namespace game
