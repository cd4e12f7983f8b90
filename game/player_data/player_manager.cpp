#include "game/player_data/player_manager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/prefs/prefs.h"
#include "game/player_data/game_constants.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"

namespace game {

int PlayerManager::Coins() const { return Get(Keys::CoinsAmount); }

void PlayerManager::SetCoins(int value) {
  const int old = Coins();
  if (value == old) return;
  Set(Keys::CoinsAmount, value);
  // Coins and keys change in play (a key picked up, the payout): committed at once so a killed
  // game keeps them, without the full sync that would stall the frame; going to the background
  // and quitting make them durable.
  engine::Prefs::CommitNow();
  OnCoinsChanged.Raise(old, value);
}

int PlayerManager::TotalKeys() const { return Get(Keys::KeysAmount); }

void PlayerManager::SetTotalKeys(int value) {
  // The equality test sees the value before the clamp: 5 over a stored 3 reports 3 again.
  if (value == TotalKeys()) return;
  const int clamped = std::clamp(value, 0, GameConstants::kMaxKeys);
  Set(Keys::KeysAmount, clamped);
  engine::Prefs::CommitNow();
  OnKeysCountChanged.Raise(clamped);
}

int PlayerManager::PlayerLevel() { return Get(Keys::CurrentPlayerLevel); }

void PlayerManager::SetPlayerLevel(int value) {
  if (value <= 0 || value == PlayerLevel()) return;
  Set(Keys::CurrentPlayerLevel, value);
  OnLevelChanged.Raise();
}

void PlayerManager::AddCoins(int amount, const std::string& place) {
  const int before = Coins();
  if (amount >= 1) {
    Trevik::trackSoftIncome(amount, before, place);
  } else {
    // Written so that INT_MIN does not overflow.
    Trevik::trackSoftOutcome(amount == INT32_MIN ? INT32_MAX : std::abs(amount), before, place);
  }
  // Saturates instead of overflowing the stored 32-bit value.
  const auto sum = static_cast<long long>(before) + amount;
  SetCoins(static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX)));
}

}  // namespace game
