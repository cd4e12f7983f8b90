#pragma once
// The wallet (coins, chest keys) and the number of the level being played. Nothing is held in
// memory: every read goes to the store, so the gym room, which writes the coin key itself, shares
// one wallet with the main scene.
#include <string>

#include "engine/core/event.h"
#include "game/core/scene_singleton.h"

namespace game {

class PlayerManager : public SceneSingleton<PlayerManager> {
 public:
  int Coins() const;
  // Equal value: nothing happens. Otherwise stored, flushed, then OnCoinsChanged(old, new). Not
  // clamped: callers check the balance before spending.
  void SetCoins(int value);

  int TotalKeys() const;
  // Equal value: nothing happens. Otherwise clamped to 0..3, stored, flushed, OnKeysCountChanged.
  void SetTotalKeys(int value);

  static int PlayerLevel();
  // A value <= 0 or equal to the current one is ignored; otherwise stored (no flush), OnLevelChanged.
  static void SetPlayerLevel(int value);

  // Reports the change (income when amount >= 1, else outcome of |amount|, with the balance before
  // it), then adds through SetCoins.
  void AddCoins(int amount, const std::string& place);

  // previous, current
  static inline engine::Event<int, int> OnCoinsChanged;
  static inline engine::Event<int> OnKeysCountChanged;
  static inline engine::Event<> OnLevelChanged;
};

}  // namespace game
