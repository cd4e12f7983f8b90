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

// Draws inside a scope come from its own stream and leave the shared one where it was, so a
// segment's content is the same whenever it is built; nested scopes each keep their own place.
TEST(RandomTest, ScopeDrawsFromItsOwnStreamAndLeavesTheSharedOneAlone) {
  Random::Seed(3);
  const auto shared = Draws(6);
  RandomState fresh = RandomState::FromSeed(99);
  std::vector<std::uint64_t> own;
  {
    Random::Scope scope(fresh);
    own = Draws(8);
  }

  Random::Seed(3);
  RandomState a = RandomState::FromSeed(99), b = RandomState::FromSeed(5);
  std::vector<std::uint64_t> mixed, first, inner, second;
  mixed.push_back(Random::NextU64());
  {
    Random::Scope outer(a);
    first = Draws(3);
    {
      Random::Scope nested(b);
      inner = Draws(2);
    }
    second = Draws(3);
  }
  for (std::uint64_t v : Draws(5)) mixed.push_back(v);
  EXPECT_EQ(mixed, shared);
  first.insert(first.end(), second.begin(), second.end());
  EXPECT_EQ(first, std::vector<std::uint64_t>(own.begin(), own.begin() + 6));
  RandomState bAgain = RandomState::FromSeed(5);
  Random::Scope again(bAgain);
  EXPECT_EQ(Draws(2), inner);
  // The stream resumes where the last scope left it.
  Random::Scope resumed(a);
  EXPECT_EQ(Draws(2), std::vector<std::uint64_t>(own.begin() + 6, own.end()));
}

}  // namespace
}  // namespace engine
