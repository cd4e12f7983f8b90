#pragma once
// The boss fight of a BossFight level, run from the boss screen.
#include "engine/core/event.h"
#include "game/finales/boss_tap_bout.h"

namespace game {

enum class BossGameState { None = 0, NotStarted = 1, Started = 2, Complete = 3, PrepareToStart = 4 };

class BossGame : public TapBout {
 public:
  using BossConfig = TapBoutConfig;

  // currentTaps / maxTaps after every accepted tap.
  static inline engine::Event<float> OnBossProgressChanged;
  static inline engine::Event<BossGameState> OnBossStateChanged;

  BossGameState GameState() const { return static_cast<BossGameState>(BoutState()); }
  void SetGameState(BossGameState next) { SetBoutState(static_cast<TapBoutState>(next)); }

 protected:
  std::string_view OwnerName() const override { return "boss"; }
  std::string_view PunchSound() const override { return "PM_Punch"; }
  void RaiseState(TapBoutState state) override { OnBossStateChanged.Raise(static_cast<BossGameState>(state)); }
  void RaiseProgress(float progress) override { OnBossProgressChanged.Raise(progress); }
  void TellHeroComplete() override;
};

}  // namespace game
