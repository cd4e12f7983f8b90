#pragma once
// Named easing functions: progress 0..1 in, eased progress out (may leave 0..1 for back and elastic).
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  // Swings toward the end value and settles back on the start: 0 at both ends.
  Punch,
};

inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr int kPunchVibrato = 4;      // full swings over the tween
inline constexpr float kPunchElasticity = 1.f;  // 0: never swings past the start, 1: as far back as forth

// t is clamped to 0..1; the ends are exact (0 and 1, or 0 and 0 for Punch) so tweens land on their
// values.
float EaseValue(Ease ease, float t);
// `param` is the overshoot of the back eases and the vibrato of Punch; `param2` is Punch's
// elasticity. Other eases ignore both.
float EaseValue(Ease ease, float t, float param, float param2 = kPunchElasticity);

// The punch shape on its own: decaying swings, the first toward +1, exactly 0 at t = 0 and t = 1.
float PunchShape(float t, int vibrato, float elasticity);

// "OutBack", "InOutSine", ... as scene data and config write them.
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
