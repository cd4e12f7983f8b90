// The prizes of the chest room.
#include "game/progression/chest_rewards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/sdk/trevik.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

class ChestRewardsTest : public testing_support::EngineTest {};

std::vector<int> SortedCoins(const std::vector<ChestReward>& rewards) {
  std::vector<int> out;
  for (const auto& r : rewards)
    if (r.type == ChestRewardType::Coins) out.push_back(r.coinsCount);
  std::sort(out.begin(), out.end());
  return out;
}

// The list a remote configuration may send in place of the shipped one (a tenth of a base each,
// on average), and the shipped list, five times as generous.
constexpr const char* kRemoteList = "[0.1,0.13,0.15,0.2,0.05,0.07,0.17,0.06,0.25]";

TEST_F(ChestRewardsTest, NoGemsGiveTheBaseOfThirtyAndTheWorkedAmounts) {
  EXPECT_EQ(ChestCoinsBase(1.f, 0), 30);
  struct Case {
    const char* list;
    std::vector<int> coins;  // sorted
  };
  const Case kCases[] = {
      // 3, 3, 4, 6, 1, 2, 5, 1 and 7, in some order.
      {kRemoteList, {1, 1, 2, 3, 3, 4, 5, 6, 7}},
      // The shipped list, also what empty text gives: 15, 19, 22, 30, 7, 10, 25, 9 and 37.
      {"", {7, 9, 10, 15, 19, 22, 25, 30, 37}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.list);
    const auto rewards = GenerateRewards({}, ChestCoinsBase(1.f, 0), ParseChestCoinsMp(c.list));
    ASSERT_EQ(rewards.size(), 9u);
    EXPECT_EQ(SortedCoins(rewards), c.coins);
  }
  EXPECT_EQ(ParseChestCoinsMp(""), ParseChestCoinsMp(Trevik::gameConfig().chestCoinsMp))
      << "the record's default and the fallback of empty text are one list";
}

TEST_F(ChestRewardsTest, AHatTakesTheFirstChestAndTheLastAmountGoes) {
  std::vector<HatConfig> hats = {{PlayerHatType::Hat_1_3}, {PlayerHatType::Hat_2_2}};
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const auto rewards = GenerateRewards(hats, 30, ParseChestCoinsMp(kRemoteList));
    ASSERT_EQ(rewards.size(), 9u);
    ASSERT_EQ(rewards[0].type, ChestRewardType::Hat);
    EXPECT_TRUE(rewards[0].hatCfg.type == PlayerHatType::Hat_1_3 || rewards[0].hatCfg.type == PlayerHatType::Hat_2_2);
    // The 0.25 multiplier (7 coins) is the one dropped.
    EXPECT_EQ(SortedCoins(rewards), (std::vector<int>{1, 1, 2, 3, 3, 4, 5, 6}));
  }
}

TEST_F(ChestRewardsTest, BaseScalesWithGemsAndNeverOverflows) {
  struct Case {
    float xUp;
    int gems;
    int base;
  };
  const Case kCases[] = {{1.5f, 100, 150}, {1.f, 29, 30}, {2.f, 15, 30}, {1e30f, 2000000000, 2147483647}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.gems);
    EXPECT_EQ(ChestCoinsBase(c.xUp, c.gems), c.base);
  }
  // Every amount is at least one coin, even from a tiny multiplier.
  const auto rewards = GenerateRewards({}, 30, {0.001f, 0.5f});
  EXPECT_EQ(SortedCoins({rewards[0], rewards[1]}), (std::vector<int>{1, 15}));
}

TEST_F(ChestRewardsTest, TooFewMultipliersFillWithTenAndSayWhy) {
  const auto rewards = GenerateRewards({}, 100, {0.5f, 0.2f});
  ASSERT_EQ(rewards.size(), 9u);
  EXPECT_EQ(SortedCoins(rewards), (std::vector<int>{10, 10, 10, 10, 10, 10, 10, 20, 50}));
  EXPECT_TRUE(Logged(engine::LogType::Error, "error in parsing coins rewards"));
}

TEST_F(ChestRewardsTest, BrokenMultiplierTextFallsBackToTheDefaults) {
  for (const char* text : {"[", "{}", "[]", "[\"a\"]"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseChestCoinsMp(text).size(), 9u);
  }
  EXPECT_EQ(ParseChestCoinsMp("[0.5, 1]"), (std::vector<float>{0.5f, 1.f}));
}

}  // namespace
}  // namespace game
