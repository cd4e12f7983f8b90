#pragma once
// Keyframe curves for clips: vec3 (position, scale) and quaternion (rotation) keys with linear,
// Hermite or step interpolation. Kept private to animation so the general curve type of the
// tween module can replace it without touching clip data.
#include <algorithm>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

enum class KeyInterpolation { Linear, Hermite, Step };

namespace anim_detail {
inline glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
inline glm::quat Mix(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); }
inline glm::vec3 Settle(const glm::vec3& v) { return v; }
template <class T>
T Zero() {
  if constexpr (std::is_same_v<T, glm::quat>) {
    return glm::quat(0.f, 0.f, 0.f, 0.f);
  } else {
    return T(0.f);
  }
}
inline glm::quat Settle(const glm::quat& q) {
  const float len = glm::length(q);
  return len > 1e-6f ? q / len : glm::quat(1.f, 0.f, 0.f, 0.f);
}
}  // namespace anim_detail

template <class T>
class KeyframeCurve {
 public:
  struct Key {
    float time;
    T value;
  };

  bool Empty() const { return keys_.empty(); }
  std::size_t KeyCount() const { return keys_.size(); }
  const std::vector<Key>& Keys() const { return keys_; }
  KeyInterpolation Interpolation() const { return interpolation_; }
  void SetInterpolation(KeyInterpolation i) {
    interpolation_ = i;
    Finish();
  }

  // Keys may come in any order; an equal time replaces the earlier key.
  void AddKey(float time, const T& value) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), time, [](const Key& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == time) {
      it->value = value;
    } else {
      keys_.insert(it, Key{time, value});
    }
    Finish();
  }

  T Evaluate(float time) const {
    if (keys_.empty()) return anim_detail::Zero<T>();
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    const std::size_t i1 = static_cast<std::size_t>(it - keys_.begin());
    const std::size_t i0 = i1 - 1;
    const Key& k0 = keys_[i0];
    const Key& k1 = keys_[i1];
    const float span = k1.time - k0.time;
    const float u = span > 0.f ? (time - k0.time) / span : 0.f;
    switch (interpolation_) {
      case KeyInterpolation::Step:
        return k0.value;
      case KeyInterpolation::Linear:
        return anim_detail::Mix(k0.value, k1.value, u);
      case KeyInterpolation::Hermite:
        break;
    }
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    return anim_detail::Settle(k0.value * h00 + tangents_[i0] * (h10 * span) + k1.value * h01 +
                               tangents_[i1] * (h11 * span));
  }

 private:
  // Rotation keys take the short way round. Hermite tangents are Catmull-Rom with flat ends, so a
  // looping clip whose last key repeats its first meets itself smoothly (key the turning points).
  void Finish() {
    if constexpr (std::is_same_v<T, glm::quat>) {
      for (std::size_t i = 1; i < keys_.size(); ++i)
        if (glm::dot(keys_[i - 1].value, keys_[i].value) < 0.f) keys_[i].value = -keys_[i].value;
    }
    tangents_.assign(keys_.size(), anim_detail::Zero<T>());
    if (interpolation_ != KeyInterpolation::Hermite) return;
    for (std::size_t i = 1; i + 1 < keys_.size(); ++i) {
      const float dt = keys_[i + 1].time - keys_[i - 1].time;
      if (dt > 0.f) tangents_[i] = (keys_[i + 1].value - keys_[i - 1].value) * (1.f / dt);
    }
  }

  std::vector<Key> keys_;
  std::vector<T> tangents_;
  KeyInterpolation interpolation_ = KeyInterpolation::Hermite;
};

using Vec3Curve = KeyframeCurve<glm::vec3>;
using RotationCurve = KeyframeCurve<glm::quat>;

}  // namespace engine
