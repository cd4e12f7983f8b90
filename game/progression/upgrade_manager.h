#pragma once
// The hero's three upgrade tracks: power (how many finish walls it reaches), x-up (the coin
// multiplier) and body (its size). Power and x-up are bought in the gym room and only read here.
#include <optional>

#include "engine/core/event.h"
#include "game/core/scene_singleton.h"
#include "game/progression/upgrade_curves.h"

namespace game {

class UpgradeManager : public SceneSingleton<UpgradeManager> {
 public:
  // Scene data: the curves used while the remote keys are empty. Start as the shipped ones.
  UpgradeManager();
  ~UpgradeManager() override;
  XUpUpgradeConfig xUpConfig;
  XPowerUpgradeConfig hitWallConfigCost;

  void Awake() override;      // registers, and answers the level record's upgrade questions
  void OnDestroy() override;  // the level record stops asking

  // Read from the store at each call, so a gym-room purchase counts at once; at least 1.
  static int XPowerLevel();
  static int XUpLevel();
  static int XUpBody();
  // A value <= 0 or equal to the current one does nothing; otherwise stored, one Upgrade mission
  // step, then OnUpBody.
  static void SetXUpBody(int value);

  float GetValueForXUpUpgrade(int level);
  float GetCostForXUpUpgrade(int level);
  float GetCostForPowerUpgrade(int level);
  // The power level as the main screen numbers it: may be zero or negative on early levels.
  int GetCurrentPowerLevel();

  // The curves in use: the remote keys when set, else the scene's; resolved at first use and kept
  // for the life of the scene.
  const XUpUpgradeConfig& XMpConfig();
  const XPowerUpgradeConfig& XPowerConifg();

  static inline engine::Event<> OnUpBody;
  static inline engine::Event<> OnUpgradeUp;  // subscribed by the main screen; nothing raises it yet

  // Heroes and hats live here too; they join this class with their own tracks.

 private:
  void UnwireLinks();
  bool wiredLinks_ = false;
  std::optional<XUpUpgradeConfig> xMpConifg;
  std::optional<XPowerUpgradeConfig> xPowerConifg;
};

}  // namespace game
