/*
 * Checks the easing functions by sampling them at fixed points and comparing the results with
 * identities and hand-worked values. Two tests walk the whole enum through integer casts, so they
 * rely on its values being contiguous from zero. Others rely on the order within each family, or
 * measure peaks over a grid of 1001 samples. The calls share no state, so the tests can run in any
 * order.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

// Upper bound for the loops that cast an int to Ease. An enumerator placed after this one would be
// skipped by those loops, so the constant has to move with the end of the enum.
constexpr Ease kLast = Ease::Punch;

TEST(EaseTest, EveryNamedEaseStartsAndEndsExactly) {
  for (int i = 0; i <= static_cast<int>(kLast); ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(e)));
    // Compared exactly, not with a tolerance, because the tween tests expect objects to land
    // exactly on their targets. Punch is the exception at t = 1, since it swings out and comes
    // back to 0.
    EXPECT_EQ(EaseValue(e, 0.f), 0.f);
    EXPECT_EQ(EaseValue(e, 1.f), e == Ease::Punch ? 0.f : 1.f);
    // Outside 0..1 and NaN clamp to the ends rather than extrapolating.
    EXPECT_EQ(EaseValue(e, -3.f), 0.f);
    EXPECT_EQ(EaseValue(e, 7.f), EaseValue(e, 1.f));
    EXPECT_EQ(EaseValue(e, std::nanf("")), 0.f);
    // No jumps: a small step in t never moves the value far (elastic and bounce included).
    float prev = EaseValue(e, 0.f);
    for (int k = 1; k <= 1000; ++k) {
      const float v = EaseValue(e, static_cast<float>(k) / 1000.f);
      ASSERT_TRUE(std::isfinite(v)) << "at " << k;
      // One step is 0.001 in t, so the limit allows a slope of up to 80, which leaves room for
      // steep curves but catches a break between two pieces of a piecewise ease.
      ASSERT_LT(std::abs(v - prev), 0.08f) << "at " << k;
      prev = v;
    }
  }
}

TEST(EaseTest, FamiliesAreMirrorsOfTheirEaseIn) {
  // Out(t) = 1 - In(1 - t); InOut passes through the middle.
  for (int base = static_cast<int>(Ease::InSine); base <= static_cast<int>(Ease::InBounce); base += 3) {
    // Each family occupies three consecutive enum values, In, Out, InOut, which is why the loop
    // steps by 3. Reordering the enum would pair unrelated curves here.
    const Ease in = static_cast<Ease>(base), out = static_cast<Ease>(base + 1), inOut = static_cast<Ease>(base + 2);
    SCOPED_TRACE(std::string(EaseName(in)));
    for (float t : {0.1f, 0.3f, 0.5f, 0.8f, 0.95f})
      EXPECT_NEAR(EaseValue(out, t), 1.f - EaseValue(in, 1.f - t), 1e-5f) << t;
    EXPECT_NEAR(EaseValue(inOut, 0.5f), 0.5f, 1e-5f);
    // Back and elastic use a stronger shape for their in-out halves.
    if (in != Ease::InBack && in != Ease::InElastic) {
      // The first half of an in-out curve is the ease-in squeezed to half its width and height.
      // For the quad family, In(0.5) = 0.25, so InOut(0.25) = 0.125.
      EXPECT_NEAR(EaseValue(inOut, 0.25f), 0.5f * EaseValue(in, 0.5f), 1e-5f);
    }
  }
}

TEST(EaseTest, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Values follow from the formulas: OutSine at 1/3 is sin(30°) = 0.5, OutCirc at 0.5 is sqrt(1 -
  // 0.25), and InBack at 0.5 is 2.70158 * 0.125 - 1.70158 * 0.25 = -0.0876975, below zero because
  // it pulls back first.
  const Case kCases[] = {
      {Ease::Linear, 0.37f, 0.37f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutSine, 1.f / 3.f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutCirc, 0.5f, 0.8660254f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBack, 0.5f, -0.0876975f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(EaseTest, BackOvershootsByItsParameter) {
  float peak = 0.f;
  for (int k = 0; k <= 1000; ++k) peak = std::max(peak, EaseValue(Ease::OutBack, k / 1000.f));
  EXPECT_NEAR(peak, 1.0998f, 1e-3f);  // the classic 10 % overshoot of s = 1.70158
  float flat = 0.f;
  for (int k = 0; k <= 1000; ++k) flat = std::max(flat, EaseValue(Ease::OutBack, k / 1000.f, 0.f));
  EXPECT_NEAR(flat, 1.f, 1e-6f);  // s = 0 is a plain cubic
}

TEST(EaseTest, PunchSwingsTowardTheTargetFirstAndElasticityLimitsTheBackSwing) {
  float firstPeak = 0.f, lowest = 0.f;
  for (int k = 0; k <= 1000; ++k) {
    const float v = PunchShape(k / 1000.f, 4, 1.f);
    // Only samples with t below 0.1 count as the first swing, so a later peak cannot satisfy the
    // check.
    if (k < 100) firstPeak = std::max(firstPeak, v);
    lowest = std::min(lowest, v);
  }
  EXPECT_GT(firstPeak, 0.9f);
  EXPECT_LT(lowest, -0.5f);
  // With elasticity 0 the swings to the far side vanish, so no sample may drop below zero.
  for (int k = 0; k <= 1000; ++k) ASSERT_GE(PunchShape(k / 1000.f, 4, 0.f), 0.f) << k;
}

TEST(EaseTest, NamesRoundTrip) {
  for (int i = 0; i <= static_cast<int>(kLast); ++i) {
    const Ease e = static_cast<Ease>(i);
    // Also catches two eases sharing a name, because the lookup could return only one of them.
    EXPECT_EQ(EaseFromName(EaseName(e)), e);
  }
  EXPECT_EQ(EaseFromName("outback"), std::nullopt);  // scene data spells them exactly
  EXPECT_EQ(EaseFromName(""), std::nullopt);
}

}  // namespace
}  // namespace engine
