/*
 * Shows wallet and run totals as text on interface objects. Each counter subscribes in OnEnable,
 * writes a starting value without a bounce, and drops its subscription in OnDisable. Events in
 * between go through ShowAndBounce, which writes the number and then bounces the object.
 */
#include "game/ui/hud/counters.h"

#include <string>

#include "game/core/extension_methods.h"
#include "game/level/level_data.h"
#include "game/player_data/player_manager.h"

namespace game {

engine::ui::Text* CounterText::TextComponent() {
  // Searched again whenever the reference is empty, so a text that was missing or has been
  // destroyed does not stay cached.
  if (!text_.Get()) text_ = gameObject()->GetComponent<engine::ui::Text>();
  return text_.Get();
}

void CounterText::ShowValue(int value) {
  if (auto* t = TextComponent()) t->SetText(std::to_string(value));
}

void CounterText::ShowAndBounce(int value, glm::vec3 bounce, float duration) {
  ShowValue(value);
  ExtensionMethods::BounceOnce(CachedTransform(), bounce, duration);
}

void CoinsSetter::OnEnable() {
  sub_ = PlayerManager::OnCoinsChanged.Subscribe(this, &CoinsSetter::OnCoinsChanged);
  ShowWallet();
}

void CoinsSetter::Start() { ShowWallet(); }

void CoinsSetter::OnDisable() { sub_.Reset(); }

void CoinsSetter::ShowWallet() {
  if (auto* wallet = PlayerManager::Instance()) ShowValue(wallet->Coins());
}

void CoinsSetter::OnCoinsChanged(int /*previous*/, int coins) {
  // The wallet's value now, not the event's: a second change inside the same raise wins.
  auto* wallet = PlayerManager::Instance();
  // Say coins go from 10 to 15 and an earlier listener makes them 20: the nested event shows 20
  // first, and the outer one, still carrying 15, would put the old number back.
  ShowAndBounce(wallet ? wallet->Coins() : coins, glm::vec3(1.5f), 0.5f);
}

void GameCoinsSetter::OnEnable() {
  sub_ = LevelData::OnGameCoinsChanged.Subscribe(this, &GameCoinsSetter::OnGameCoinsChanged);
  // Runs on every enable, so the text reads 0 until the next event brings a number.
  ShowValue(0);
}

void GameCoinsSetter::OnDisable() { sub_.Reset(); }

void GameCoinsSetter::OnGameCoinsChanged(int coins) {
  ShowAndBounce(coins, glm::vec3(ExtensionMethods::kBounce), ExtensionMethods::kBounceDuration);
}

void GameKeysSetter::OnEnable() {
  sub_ = LevelData::OnGameKeysChanged.Subscribe(this, &GameKeysSetter::OnGameKeysChanged);
  auto* wallet = PlayerManager::Instance();
  // 0 stands in when there is no wallet yet; the next keys event replaces it.
  ShowValue(wallet ? wallet->TotalKeys() : 0);
}

void GameKeysSetter::OnDisable() { sub_.Reset(); }

void GameKeysSetter::OnGameKeysChanged(int keys) {
  ShowAndBounce(keys, glm::vec3(ExtensionMethods::kBounce), ExtensionMethods::kBounceDuration);
}

void GameKillsSetter::OnEnable() {
  sub_ = LevelData::OnGameKillsChanged.Subscribe(this, &GameKillsSetter::OnGameKillsChanged);
  ShowValue(0);
}

void GameKillsSetter::OnDisable() { sub_.Reset(); }

void GameKillsSetter::OnGameKillsChanged(int kills) {
  ShowAndBounce(kills, glm::vec3(ExtensionMethods::kBounce), ExtensionMethods::kBounceDuration);
}

}  // namespace game
