#pragma once
// What the nine chests of the chest room hold: at most one hat, the rest coins.
#include <string>
#include <string_view>
#include <vector>

#include "game/progression/hat_catalog.h"

namespace game {

enum class ChestRewardType { None = 0, Hat = 1, Coins = 2 };

struct ChestReward {
  ChestRewardType type = ChestRewardType::None;
  HatConfig hatCfg;    // for a hat
  int coinsCount = 0;  // for coins
};

inline constexpr int kTotalChests = 9;
inline constexpr std::string_view kDefaultChestCoinsMp = "[0.5,0.65,0.75,1,0.25,0.35,0.85,0.3,1.25]";

// The coin multipliers of "chestCoinsMp": empty text gives the default nine, and so does text that
// does not read as a list of numbers (with a warning).
std::vector<float> ParseChestCoinsMp(std::string_view text);

// max(30, trunc(xUp × gemsLooted)), clamped to the int range.
int ChestCoinsBase(float xUpValue, int gemsLooted);

// One prize per chest in chest order: with candidates, the first is a hat drawn from them and the
// last coin amount is dropped; every other chest takes a coin amount drawn from those left.
std::vector<ChestReward> GenerateRewards(const std::vector<HatConfig>& candidates, int base,
                                         const std::vector<float>& coinsMp, int totalChests = kTotalChests);

}  // namespace game
