#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"

namespace engine {
namespace {

std::vector<std::uint64_t> Draws(int n) {
  std::vector<std::uint64_t> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::NextU64());
  return out;
}

// A level reseeded from the session seed lays out the same whatever was drawn before it, and
// differs between levels and between sessions.
TEST(RandomTest, ReseedDependsOnlyOnSeedAndSalt) {
  Random::Seed(7);
  Random::Reseed(4001);
  const auto level = Draws(8);

  Random::Seed(7);
  Draws(37);  // menus drawing before the level
  Random::Reseed(4001);
  EXPECT_EQ(Draws(8), level);

  Random::Reseed(4002);
  EXPECT_NE(Draws(8), level);
  Random::Seed(8);
  Random::Reseed(4001);
  EXPECT_NE(Draws(8), level);
}

}  // namespace
}  // namespace engine
