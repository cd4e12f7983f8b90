#include "engine/tween/curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

TEST(CurveTest, HermiteBetweenKeys) {
  struct Case {
    const char* name;
    Curve curve;
    float t;
    float expected;
  };
  const Case kCases[] = {
      // Flat tangents give a smoothstep.
      {"smoothstep", Curve({{0.f, 0.f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}}), 0.25f, 0.15625f},
      // Tangents are per unit of time: slope-1 keys two seconds apart are a straight line.
      {"long segment", Curve({{0.f, 0.f, 1.f, 1.f}, {2.f, 2.f, 1.f, 1.f}}), 0.5f, 0.5f},
      {"long segment mid", Curve({{0.f, 0.f, 1.f, 1.f}, {2.f, 2.f, 1.f, 1.f}}), 1.3f, 1.3f},
      // Out tangent of the first key and in tangent of the second are the ones used.
      {"sides", Curve({{0.f, 0.f, 9.f, 0.f}, {1.f, 0.f, 0.f, 9.f}}), 0.5f, 0.f},
      {"rising out", Curve({{0.f, 0.f, 0.f, 4.f}, {1.f, 0.f, 0.f, 0.f}}), 0.5f, 0.5f},
      {"middle segment", Curve({{0.f, 5.f}, {1.f, 0.f}, {3.f, 2.f}}), 2.f, 1.f},
      // An infinite tangent holds the earlier key's value (a step).
      {"step", Curve({{0.f, 1.f, 0.f, std::numeric_limits<float>::infinity()}, {1.f, 3.f}}), 0.99f, 1.f},
      {"unsorted keys", Curve({{1.f, 1.f}, {0.f, 0.f}}), 0.25f, 0.15625f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f);
  }
}

TEST(CurveTest, ClampedOutsideTheKeysAndSafeOnOddInput) {
  const Curve c({{1.f, 2.f, 0.f, 5.f}, {3.f, 7.f, 5.f, 0.f}});
  EXPECT_EQ(c.Evaluate(-100.f), 2.f);
  EXPECT_EQ(c.Evaluate(1.f), 2.f);
  EXPECT_EQ(c.Evaluate(3.f), 7.f);
  EXPECT_EQ(c.Evaluate(1e9f), 7.f);
  EXPECT_EQ(c.Evaluate(std::nanf("")), 2.f);
  EXPECT_EQ(Curve().Evaluate(0.5f), 0.f);
  EXPECT_EQ(Curve::Constant(4.f).Evaluate(-1.f), 4.f);
  EXPECT_EQ(Curve::Constant(4.f).Evaluate(10.f), 4.f);
  // Two keys at one time: no division by zero, the later key wins past it.
  const Curve dup({{0.f, 0.f}, {1.f, 1.f}, {1.f, 5.f}, {2.f, 5.f}});
  EXPECT_TRUE(std::isfinite(dup.Evaluate(1.f)));
  EXPECT_EQ(dup.Evaluate(1.5f), 5.f);
}

class CurveLogTest : public testing_support::EngineTest {};

TEST_F(CurveLogTest, NonFiniteKeysAreDroppedWithAWarning) {
  const Curve c({{0.f, 0.f}, {std::nanf(""), 3.f}, {1.f, std::numeric_limits<float>::infinity()}, {2.f, 2.f}});
  EXPECT_EQ(c.KeyCount(), 2u);
  EXPECT_TRUE(Logged(LogType::Warning, "Curve: dropped keys"));
  Curve d;
  d.AddKey({std::nanf(""), 1.f});
  EXPECT_TRUE(d.Empty());
}

TEST(CurveTest, AddKeyKeepsOrderAndReplacesAtEqualTime) {
  Curve c;
  c.AddKey({2.f, 20.f});
  c.AddKey({0.f, 0.f});
  c.AddKey({1.f, 10.f});
  c.AddKey({1.f, 11.f});
  ASSERT_EQ(c.KeyCount(), 3u);
  EXPECT_EQ(c.Keys()[1].value, 11.f);
  EXPECT_EQ(c.StartTime(), 0.f);
  EXPECT_EQ(c.EndTime(), 2.f);
}

TEST(CurveTest, FromPointsPassesThroughEveryPointWithoutOvershoot) {
  const std::vector<std::vector<glm::vec2>> kCases = {
      {{0.f, 0.f}, {0.5f, 2.f}, {1.f, 0.f}},                            // a jump arc
      {{0.f, 0.f}, {0.1f, 0.9f}, {0.2f, 0.95f}, {1.f, 1.f}},            // a steep start that levels off
      {{0.f, 1.f}, {0.3f, 0.2f}, {0.35f, 0.19f}, {0.9f, 0.f}, {1.f, 0.f}},  // falling, uneven spacing
      {{1.f, 3.f}, {0.f, 0.f}, {2.f, 1.f}},                             // given out of order
  };
  for (std::size_t ci = 0; ci < kCases.size(); ++ci) {
    SCOPED_TRACE("case " + std::to_string(ci));
    const Curve c = Curve::FromPoints(kCases[ci]);
    std::vector<glm::vec2> pts = kCases[ci];
    std::sort(pts.begin(), pts.end(), [](auto a, auto b) { return a.x < b.x; });
    for (const glm::vec2& p : pts) EXPECT_NEAR(c.Evaluate(p.x), p.y, 1e-6f);
    // Between two points the curve stays inside their values: no bumps past a peak, no dips.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      const float lo = std::min(pts[i].y, pts[i + 1].y), hi = std::max(pts[i].y, pts[i + 1].y);
      for (int k = 1; k < 50; ++k) {
        const float t = pts[i].x + (pts[i + 1].x - pts[i].x) * static_cast<float>(k) / 50.f;
        const float v = c.Evaluate(t);
        ASSERT_GE(v, lo - 1e-5f) << "t=" << t;
        ASSERT_LE(v, hi + 1e-5f) << "t=" << t;
      }
    }
  }
  // It is smooth, not a polyline: the jump arc is higher than the straight line a quarter in.
  const Curve arc = Curve::FromPoints({{0.f, 0.f}, {0.5f, 2.f}, {1.f, 0.f}});
  EXPECT_GT(arc.Evaluate(0.25f), 1.2f);
  // Two points make a straight line.
  EXPECT_NEAR(Curve::FromPoints({{0.f, 1.f}, {2.f, 3.f}}).Evaluate(0.5f), 1.5f, 1e-6f);
}

TEST(CurveTest, LinearHelpersAreStraight) {
  const Curve l = Curve::Linear(0.f, 10.f, 4.f, 30.f);
  EXPECT_NEAR(l.Evaluate(1.f), 15.f, 1e-5f);
  EXPECT_NEAR(l.Evaluate(3.f), 25.f, 1e-5f);
  const glm::vec2 pts[] = {{0.f, 0.f}, {1.f, 1.f}, {3.f, 0.f}};
  const Curve p = Curve::LinearPoints(pts);
  EXPECT_NEAR(p.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(p.Evaluate(2.f), 0.5f, 1e-6f);
  EXPECT_NEAR(Curve::EaseInOut(0.f, 0.f, 1.f, 1.f).Evaluate(0.25f), 0.15625f, 1e-6f);
}

}  // namespace
}  // namespace engine
