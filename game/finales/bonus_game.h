#pragma once
// The bonus safe of a Bonus level, run from the bonus screen: the boss fight's bout with a start
// delay, a difficulty list that the remote "bonusConfig" may replace, and its own punch sound.
#include <optional>

#include "engine/core/event.h"
#include "game/finales/boss_tap_bout.h"

namespace game {

enum class BonusGameState { None = 0, NotStarted = 1, Started = 2, Complete = 3, PrepareToStart = 4 };

class BonusGame : public TapBout {
 public:
  using BonusConfig = TapBoutConfig;

  static inline engine::Event<float> OnBonusProgressChanged;
  static inline engine::Event<BonusGameState> OnBonusStateChanged;

  BonusGameState GameState() const { return static_cast<BonusGameState>(BoutState()); }
  void SetGameState(BonusGameState next) { SetBoutState(static_cast<TapBoutState>(next)); }

  // "bonusDelay": seconds between the screen opening and the bar starting.
  float StartDelay() override;
  // The parsed "bonusConfig" when it is set and valid, else difConfig; built on first use.
  std::vector<TapBoutConfig>& DifficultyConfig() override;

  // A JSON array of difficulty objects; nullopt when the text is not of that shape.
  static std::optional<std::vector<TapBoutConfig>> ParseConfig(std::string_view text);

 protected:
  std::string_view OwnerName() const override { return "bonus"; }
  std::string_view PunchSound() const override { return "PM_SafePunch"; }
  void RaiseState(TapBoutState state) override { OnBonusStateChanged.Raise(static_cast<BonusGameState>(state)); }
  void RaiseProgress(float progress) override { OnBonusProgressChanged.Raise(progress); }
  void TellHeroComplete() override;

 private:
  std::optional<std::vector<TapBoutConfig>> remoteConfig_;
  bool configResolved_ = false;
};

}  // namespace game
