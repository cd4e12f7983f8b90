/*
 * Turns tween progress into eased progress for a chosen Ease, and converts Ease values to and from
 * their text names. A family is written once as an ease-in running from 0 to 1, and Out and InOut
 * mirror and halve it; in-out back and in-out elastic bring their own tuned function. EaseValue
 * settles both ends before it reaches a family, while Punch leaves earlier for PunchShape because
 * it has to end on 0 instead of 1.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float OutBounce(float t) {
  // n is d squared, so neighbouring parabolas meet at height 1. The second one spans 1/d to 2/d
  // around its centre 1.5/d, and at either edge n * (0.5 / d)^2 + 0.75 = 0.25 + 0.75 = 1.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Builds the three variants of a family from its ease-in.
template <class F>
float In(F f, float t) {
  return f(t);
}
template <class F>
float Out(F f, float t) {
  return 1.f - f(1.f - t);
}
template <class F>
float InOut(F f, float t) {
  // The second half is the first turned around the point (0.5, 0.5). For quad, t = 0.25 gives 0.25
  // * 0.5 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
  return t < 0.5f ? f(2.f * t) * 0.5f : 1.f - f(2.f - 2.f * t) * 0.5f;
}

float Power(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

// Indexed by the numeric value of Ease, so the order must follow the enum; the assert below
// compares only the count.
constexpr std::array<std::string_view, 32> kNames = {
    "Linear",     "InSine",     "OutSine",     "InOutSine",  "InQuad",    "OutQuad",      "InOutQuad",
    "InCubic",    "OutCubic",   "InOutCubic",  "InQuart",    "OutQuart",  "InOutQuart",   "InQuint",
    "OutQuint",   "InOutQuint", "InExpo",      "OutExpo",    "InOutExpo", "InCirc",       "OutCirc",
    "InOutCirc",  "InBack",     "OutBack",     "InOutBack",  "InElastic", "OutElastic",   "InOutElastic",
    "InBounce",   "OutBounce",  "InOutBounce", "Punch",
};
static_assert(kNames.size() == static_cast<std::size_t>(Ease::Punch) + 1);

}  // namespace

float PunchShape(float t, int vibrato, float elasticity) {
  if (!(t > 0.f) || t >= 1.f) return 0.f;
  const int swings = vibrato < 1 ? 1 : vibrato;
  // With 4 swings, t = 1/16 is the first crest and gives 15/16 = 0.9375; t = 3/16 is the first
  // trough, -13/16 before elasticity scales it.
  float s = std::sin(2.f * kPi * static_cast<float>(swings) * t);
  if (s < 0.f) s *= elasticity;
  return s * (1.f - t);
}

float EaseValue(Ease ease, float t) {
  // Punch reads its first parameter as a swing count, so the back overshoot of 1.70158 would be
  // cut to a single swing.
  return ease == Ease::Punch ? PunchShape(t, kPunchVibrato, kPunchElasticity) : EaseValue(ease, t, kBackOvershoot);
}

float EaseValue(Ease ease, float t, float param, float param2) {
  if (ease == Ease::Punch) return PunchShape(t, static_cast<int>(param), param2);
  if (!(t > 0.f)) return 0.f;  // also NaN
  if (t >= 1.f) return 1.f;

  const auto sine = [](float x) { return 1.f - std::cos(x * kPi * 0.5f); };
  const auto quad = [](float x) { return Power(x, 2); };
  const auto cubic = [](float x) { return Power(x, 3); };
  const auto quart = [](float x) { return Power(x, 4); };
  const auto quint = [](float x) { return Power(x, 5); };
  const auto expo = [](float x) { return x <= 0.f ? 0.f : std::exp2(10.f * x - 10.f); };
  const auto circ = [](float x) { return 1.f - std::sqrt(std::max(0.f, 1.f - x * x)); };
  const float s = param;
  // Negative while x < s / (s + 1), about 0.63 for the default overshoot, which makes the
  // pull-back; x = 1 still gives 1.
  const auto back = [s](float x) { return x * x * ((s + 1.f) * x - s); };
  const auto elastic = [](float x) {
    if (x <= 0.f) return 0.f;
    if (x >= 1.f) return 1.f;
    // At x = 1 the sine argument is -0.75 * 2 pi / 3 = -pi / 2, so the wave arrives on its crest
    // and the result is 1.
    return -std::exp2(10.f * x - 10.f) * std::sin((10.f * x - 10.75f) * (2.f * kPi / 3.f));
  };
  const auto bounce = [](float x) { return 1.f - OutBounce(1.f - x); };

  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return In(sine, t);
    case Ease::OutSine: return Out(sine, t);
    case Ease::InOutSine: return InOut(sine, t);
    case Ease::InQuad: return In(quad, t);
    case Ease::OutQuad: return Out(quad, t);
    case Ease::InOutQuad: return InOut(quad, t);
    case Ease::InCubic: return In(cubic, t);
    case Ease::OutCubic: return Out(cubic, t);
    case Ease::InOutCubic: return InOut(cubic, t);
    case Ease::InQuart: return In(quart, t);
    case Ease::OutQuart: return Out(quart, t);
    case Ease::InOutQuart: return InOut(quart, t);
    case Ease::InQuint: return In(quint, t);
    case Ease::OutQuint: return Out(quint, t);
    case Ease::InOutQuint: return InOut(quint, t);
    case Ease::InExpo: return In(expo, t);
    case Ease::OutExpo: return Out(expo, t);
    case Ease::InOutExpo: return InOut(expo, t);
    case Ease::InCirc: return In(circ, t);
    case Ease::OutCirc: return Out(circ, t);
    case Ease::InOutCirc: return InOut(circ, t);
    case Ease::InBack: return In(back, t);
    case Ease::OutBack: return Out(back, t);
    case Ease::InOutBack: {
      // The in-out back overshoots by the same visual amount as the one-sided ones.
      const float s2 = s * 1.525f;
      const auto back2 = [s2](float x) { return x * x * ((s2 + 1.f) * x - s2); };
      return InOut(back2, t);
    }
    case Ease::InElastic: return In(elastic, t);
    case Ease::OutElastic: return Out(elastic, t);
    case Ease::InOutElastic: {
      const auto el = [](float x) {
        if (x <= 0.f) return 0.f;
        return -std::exp2(10.f * x - 10.f) * std::sin((10.f * x - 11.125f) * (2.f * kPi / 4.5f));
      };
      return InOut(el, t);
    }
    case Ease::InBounce: return In(bounce, t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOut(bounce, t);
    case Ease::Punch: break;
  }
  return t;
}

std::string_view EaseName(Ease ease) {
  const auto i = static_cast<std::size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

std::optional<Ease> EaseFromName(std::string_view name) {
  // The match is exact and case-sensitive: "outback" finds nothing.
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace engine
