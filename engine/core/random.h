#pragma once
// One shared, seedable generator. Own algorithm and mapping so a seed gives the same draws on
// every platform and standard library.
#include <cstdint>

namespace engine {

// A stream of draws of its own, in the shared generator's algorithm. Content that must come out
// the same whenever it is made (a track segment's obstacles and loot) keeps one and draws from it
// through Random::Scope.
struct RandomState {
  std::uint64_t s[2] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull};
  static RandomState FromSeed(std::uint64_t seed);
};

class Random {
 public:
  // While it lives, every draw of the shared generator comes from `state` and advances it; the
  // shared stream is left exactly where it was. Scopes nest (the innermost one draws).
  class Scope {
   public:
    explicit Scope(RandomState& state);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    RandomState* state_;
    RandomState saved_;
  };

  static void Seed(std::uint64_t seed);
  // Restarts the draws from the last Seed mixed with `salt`: a level seeded this way lays out the
  // same road whatever the menus drew before it.
  static void Reseed(std::uint64_t salt);
  // Uniform in [min, maxExclusive); returns min when the range is empty.
  static int Range(int min, int maxExclusive);
  // Uniform in [min, max], both ends included.
  static float Range(float min, float max);
  // Uniform in [0, 1].
  static float Value();
  static std::uint64_t NextU64();

 private:
  static inline std::uint64_t base_ = 0;
  static inline std::uint64_t s_[2] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull};
};

}  // namespace engine
