#pragma once
// Draws for what is only seen or heard (debris, sound variations): splitmix64 with its own state,
// the same draws on every platform, and none taken from the game's shared generator, so adding or
// removing an effect never moves the road, the enemies or a payout.
#include <cstdint>

#include <glm/glm.hpp>

namespace game {

class CosmeticRandom {
 public:
  explicit CosmeticRandom(std::uint64_t seed = 0xC0FFEE5EEDull) : state_(seed) {}
  std::uint64_t Next();
  float Value();                      // [0, 1)
  float Range(float min, float max);  // [min, max)
  int Range(int min, int maxExclusive);  // min for an empty range
  glm::vec3 OnUnitSphere();

 private:
  std::uint64_t state_;
};

}  // namespace game
