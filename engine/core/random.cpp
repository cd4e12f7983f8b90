/*
 * Keeps one shared generator as two 64-bit words of state, stepped by xoroshiro128+. Integer and
 * float draws alike go through NextU64, so the order and number of calls decide what comes next. A
 * Scope swaps another state into the shared words and, when it ends, stores the advanced state and
 * restores the old words.
 */
#include "engine/core/random.h"

namespace engine {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

RandomState RandomState::FromSeed(std::uint64_t seed) {
  RandomState r;
  r.s[0] = SplitMix(seed);
  r.s[1] = SplitMix(seed);
  // Two zero words would make NextU64 return 0 forever.
  if ((r.s[0] | r.s[1]) == 0) r.s[0] = 1;
  return r;
}

Random::Scope::Scope(RandomState& state) : state_(&state) {
  saved_.s[0] = s_[0];
  saved_.s[1] = s_[1];
  s_[0] = state.s[0];
  s_[1] = state.s[1];
}

Random::Scope::~Scope() {
  state_->s[0] = s_[0];
  state_->s[1] = s_[1];
  s_[0] = saved_.s[0];
  s_[1] = saved_.s[1];
}

void Random::Seed(std::uint64_t seed) {
  base_ = seed;
  s_[0] = SplitMix(seed);
  s_[1] = SplitMix(seed);
  if ((s_[0] | s_[1]) == 0) s_[0] = 1;
}

void Random::Reseed(std::uint64_t salt) {
  // base_ stays as Seed left it, so salts do not add up and the same salt restarts the same draws.
  std::uint64_t mix = base_ ^ (salt * 0xD6E8FEB86659FD93ull);
  s_[0] = SplitMix(mix);
  s_[1] = SplitMix(mix);
  if ((s_[0] | s_[1]) == 0) s_[0] = 1;
}

std::uint64_t Random::NextU64() {
  // xoroshiro128+
  const std::uint64_t s0 = s_[0];
  std::uint64_t s1 = s_[1];
  const std::uint64_t result = s0 + s1;
  s1 ^= s0;
  s_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
  s_[1] = (s1 << 37) | (s1 >> 27);
  return result;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened before subtracting, as the span may not fit an int: -2000000000 to 2000000000 is
  // 4000000000.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Rejection keeps the draw unbiased for spans that do not divide 2^64.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do r = NextU64();
  while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Value() { return static_cast<float>((NextU64() >> 40) * (1.0 / 16777215.0)); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
