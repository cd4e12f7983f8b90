#pragma once
// A keyframed curve evaluated like an editor's animation curve: cubic Hermite between keys, held
// flat at the first and last key's value outside them.
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  // Slopes (value per unit of time) arriving at and leaving the key. An infinite tangent makes the
  // segment a step that holds the earlier key's value.
  float inTangent = 0.f;
  float outTangent = 0.f;
};

class Curve {
 public:
  Curve() = default;
  // Keys are sorted by time; keys with a non-finite time or value are dropped with a warning.
  explicit Curve(std::vector<Keyframe> keys);
  Curve(std::initializer_list<Keyframe> keys) : Curve(std::vector<Keyframe>(keys)) {}

  // Through every point with smooth tangents that never overshoot: a point that is a peak or a
  // valley gets a flat tangent, and runs that only rise (or fall) stay monotone.
  static Curve FromPoints(std::span<const glm::vec2> points);
  static Curve FromPoints(std::initializer_list<glm::vec2> points) {
    return FromPoints(std::span<const glm::vec2>(points.begin(), points.size()));
  }
  // Straight segments through the points.
  static Curve LinearPoints(std::span<const glm::vec2> points);
  static Curve Linear(float t0, float v0, float t1, float v1);
  // Flat at both ends: a smoothstep from v0 to v1.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);
  static Curve Constant(float value) { return Curve({Keyframe{0.f, value, 0.f, 0.f}}); }

  // 0 for an empty curve; NaN reads as the first key.
  float Evaluate(float t) const;
  float operator()(float t) const { return Evaluate(t); }

  // Room for `keys` keys, so copying a curve of that many into this one allocates nothing.
  void Reserve(std::size_t keys) { keys_.reserve(keys); }
  void AddKey(const Keyframe& key);  // keeps the keys ordered; a key at an existing time replaces it
  const std::vector<Keyframe>& Keys() const { return keys_; }
  std::size_t KeyCount() const { return keys_.size(); }
  bool Empty() const { return keys_.empty(); }
  float StartTime() const { return keys_.empty() ? 0.f : keys_.front().time; }
  float EndTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
