/*
 * Builds keyframed curves and evaluates them as cubic Hermite segments. The factories differ only
 * in the tangents they write into the keys; Evaluate finds the two keys around a time and blends
 * their values and slopes. It relies on the keys being ordered by time, which the constructor sets
 * up by sorting and AddKey keeps up by inserting in place.
 */
#include "engine/tween/curve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"
#include "engine/core/log.h"

namespace engine {
namespace {

std::vector<Keyframe> SortedPoints(std::span<const glm::vec2> points) {
  std::vector<Keyframe> keys;
  keys.reserve(points.size());
  for (const glm::vec2& p : points) keys.push_back({p.x, p.y, 0.f, 0.f});
  // Stable, so points sharing a time keep the order they were given in, which decides the value on
  // either side of the jump.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  return keys;
}

float Secant(const Keyframe& a, const Keyframe& b) {
  const float dt = b.time - a.time;
  // Keys at the same time have no slope; 0 avoids the division.
  return dt > 0.f ? (b.value - a.value) / dt : 0.f;
}

}  // namespace

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  const auto bad = [](const Keyframe& k) { return !std::isfinite(k.time) || !std::isfinite(k.value); };
  // Dropped before the sort, because NaN has no place in an ordering. Tangents are not tested,
  // since an infinite one is a valid step.
  if (std::any_of(keys_.begin(), keys_.end(), bad)) {
    Log::Warning("Curve: dropped keys with a non-finite time or value; give every key finite numbers");
    std::erase_if(keys_, bad);
  }
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::FromPoints(std::span<const glm::vec2> points) {
  Curve c(SortedPoints(points));
  auto& k = c.keys_;
  const std::size_t n = k.size();
  // Counted after the constructor dropped bad keys; a lone key keeps its flat tangents.
  if (n < 2) return c;
  // Monotone cubic tangents: the centred slope, flattened at extremes and limited so a segment
  // between two rising points never dips or bulges past them.
  std::vector<float> sec(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) sec[i] = Secant(k[i], k[i + 1]);
  for (std::size_t i = 0; i < n; ++i) {
    float m;
    if (i == 0) {
      m = sec[0];
    } else if (i == n - 1) {
      m = sec[n - 2];
    } else if (sec[i - 1] * sec[i] <= 0.f) {
      m = 0.f;
    } else {
      const float dt0 = k[i].time - k[i - 1].time, dt1 = k[i + 1].time - k[i].time;
      // The nearer neighbour's slope weighs more. For (0, 0), (1, 1), (2, 11) the slopes are 1 and
      // 10, their mean is 5.5, and the limit of three times the smaller cuts it to 3.
      m = (sec[i - 1] * dt1 + sec[i] * dt0) / (dt0 + dt1);
      const float limit = 3.f * std::min(std::abs(sec[i - 1]), std::abs(sec[i]));
      if (std::abs(m) > limit) m = std::copysign(limit, m);
    }
    k[i].inTangent = k[i].outTangent = m;
  }
  return c;
}

Curve Curve::LinearPoints(std::span<const glm::vec2> points) {
  Curve c(SortedPoints(points));
  auto& k = c.keys_;
  for (std::size_t i = 0; i < k.size(); ++i) {
    // Matching both ends of a segment to its own slope makes the cubic a straight line; the two
    // sides of a key may differ, which forms the corner.
    k[i].inTangent = i > 0 ? Secant(k[i - 1], k[i]) : 0.f;
    k[i].outTangent = i + 1 < k.size() ? Secant(k[i], k[i + 1]) : 0.f;
  }
  if (k.size() >= 2) {
    // Evaluate doesn't read these outer tangents while the key is at the end; they count once
    // AddKey puts a key beyond it.
    k.front().inTangent = k.front().outTangent;
    k.back().outTangent = k.back().inTangent;
  }
  return c;
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  const glm::vec2 pts[] = {{t0, v0}, {t1, v1}};
  return LinearPoints(pts);
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  return Curve({Keyframe{t0, v0, 0.f, 0.f}, Keyframe{t1, v1, 0.f, 0.f}});
}

void Curve::AddKey(const Keyframe& key) {
  ENGINE_CHECK_SKIP_WARN(std::isfinite(key.time) && std::isfinite(key.value),
                         "Curve::AddKey: ignored a key with a non-finite time or value; give it finite numbers");
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  // Where several keys share the time, only the first of them is replaced.
  if (it != keys_.end() && it->time == key.time)
    *it = key;
  else
    keys_.insert(it, key);
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0.f;
  if (!(t > keys_.front().time)) return keys_.front().value;  // also NaN
  if (t >= keys_.back().time) return keys_.back().value;
  // First key after t; t lies strictly inside the curve, so both neighbours exist.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  // The last key at or before t, so at a time shared by several inner keys the latest one gives
  // the value.
  const Keyframe& a = *(hi - 1);
  const Keyframe& b = *hi;
  const float dt = b.time - a.time;
  if (!(dt > 0.f)) return b.value;
  // Decided before the blend, where an infinite tangent times a zero weight would give NaN.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Tangents are per unit of time, so they scale with the segment's length.
  const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
  const float h10 = s3 - 2.f * s2 + s;
  const float h01 = -2.f * s3 + 3.f * s2;
  const float h11 = s3 - s2;
  // Between (0, 0) and (2, 10) with flat tangents, t = 0.5 gives s = 0.25, h01 = 0.15625 and a
  // result of 1.5625.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
