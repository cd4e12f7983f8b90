/*
 * Steps a 64-bit state and shapes each draw into floats, integers or directions.
 */
#include "game/core/cosmetic_random.h"

#include <algorithm>
#include <cmath>

namespace game {

std::uint64_t CosmeticRandom::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
float CosmeticRandom::Value() { return static_cast<float>((Next() >> 40) * (1.0 / 16777216.0)); }

float CosmeticRandom::Range(float min, float max) { return min + (max - min) * Value(); }

int CosmeticRandom::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened to 64 bits because max - min can overflow an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
}

glm::vec3 CosmeticRandom::OnUnitSphere() {
  const float z = Range(-1.f, 1.f);
  const float a = Range(0.f, 6.2831853f);
  // Rounding could push 1 - z * z below zero.
  const float r = std::sqrt(std::max(0.f, 1.f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace game
