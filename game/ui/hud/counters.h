#pragma once
// Counters that follow the wallet and the run's pickups, bouncing when the number changes. Each
// listens only while enabled.
#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "game/core/base_behaviour.h"

namespace game {

class CounterText : public BaseBehaviour {
 public:
  // The text on our own object, looked up once found.
  engine::ui::Text* TextComponent();

 protected:
  void ShowValue(int value);
  void ShowAndBounce(int value, glm::vec3 bounce, float duration);

 private:
  engine::ObjectRef<engine::ui::Text> text_;
};

class CoinsSetter : public CounterText {
 public:
  void OnEnable() override;
  void Start() override;  // the wallet may wake after us: show it again on the first frame
  void OnDisable() override;

 private:
  void ShowWallet();
  void OnCoinsChanged(int previous, int coins);
  engine::Subscription sub_;
};

class GameCoinsSetter : public CounterText {
 public:
  void OnEnable() override;  // every run counts from "0"
  void OnDisable() override;

 private:
  void OnGameCoinsChanged(int coins);
  engine::Subscription sub_;
};

class GameKeysSetter : public CounterText {
 public:
  void OnEnable() override;  // keys carry over between runs: start from the wallet
  void OnDisable() override;

 private:
  void OnGameKeysChanged(int keys);
  engine::Subscription sub_;
};

class GameKillsSetter : public CounterText {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGameKillsChanged(int kills);
  engine::Subscription sub_;
};

}  // namespace game
