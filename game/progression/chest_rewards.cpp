/*
 * Prepares the prizes of the chest room. The multipliers from the config, or the defaults, are
 * scaled by a base that grows with the gems looted, and GenerateRewards deals the resulting
 * amounts out at random without repeating a slot, after giving the first chest a hat if one is
 * available.
 */
#include "game/progression/chest_rewards.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/json/json_reader.h"

namespace game {
namespace {

int TruncToInt(float v) {
  // Infinity becomes the largest int, while NaN and minus infinity become 0.
  if (!std::isfinite(v)) return v > 0.f ? std::numeric_limits<int>::max() : 0;
  const double t = std::trunc(static_cast<double>(v));
  // Compared as doubles, which hold both int limits exactly; casting a value outside them to int
  // would be undefined.
  if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

std::vector<float> Defaults() {
  std::vector<float> out;
  engine::ReadJsonText(kDefaultChestCoinsMp, "chestCoinsMp", out);
  return out;
}

}  // namespace

std::vector<float> ParseChestCoinsMp(std::string_view text) {
  if (text.empty()) return Defaults();
  std::vector<float> read;
  if (!engine::ReadJsonText(text, "chestCoinsMp", read) || read.empty()) {
    engine::Log::Warning("ChestPopup: chestCoinsMp is not a JSON array of numbers; using the default multipliers");
    return Defaults();
  }
  return read;
}

int ChestCoinsBase(float xUpValue, int gemsLooted) {
  // 1.5 times 25 gems is 37.5 and gives 37; 1.5 times 10 is 15 and is raised to 30.
  return std::max(30, TruncToInt(xUpValue * static_cast<float>(gemsLooted)));
}

std::vector<ChestReward> GenerateRewards(const std::vector<HatConfig>& candidates, int base,
                                         const std::vector<float>& coinsMp, int totalChests) {
  std::vector<int> amounts;
  // With base 30, multiplier 0.25 gives 7.5, cut to 7; tiny or negative products still pay 1 coin.
  for (float m : coinsMp) amounts.push_back(std::max(1, TruncToInt(m * static_cast<float>(base))));
  const bool hatAvailable = !candidates.empty();
  // The hat takes one chest, so nine multipliers leave eight amounts for the other eight.
  if (hatAvailable && !amounts.empty()) amounts.pop_back();

  std::vector<ChestReward> out;
  for (int i = 0; i < totalChests; ++i) {
    ChestReward r;
    if (i == 0 && hatAvailable) {
      r.type = ChestRewardType::Hat;
      r.hatCfg = candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    } else {
      r.type = ChestRewardType::Coins;
      // Reached when there are fewer amounts than coin chests; each chest left over then gets a
      // flat 10.
      if (amounts.empty()) {
        engine::Log::Error("error in parsing coins rewards");
        r.coinsCount = 10;
      } else {
        const auto k = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(amounts.size())));
        r.coinsCount = amounts[k];
        // Taking the drawn amount out keeps a later chest from drawing the same slot.
        amounts.erase(amounts.begin() + static_cast<std::ptrdiff_t>(k));
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace game
