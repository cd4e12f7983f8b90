#pragma once
// The hero's three upgrade tracks: power (how many finish walls it reaches), x-up (the coin
// multiplier) and body (its size). Power and x-up are bought in the gym room and only read here.
#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "game/core/scene_singleton.h"
#include "game/progression/hat_catalog.h"
#include "game/progression/hero_catalog.h"
#include "game/progression/upgrade_curves.h"

namespace game {

class UpgradeManager : public SceneSingleton<UpgradeManager> {
 public:
  // Scene data: the curves used while the remote keys are empty. Start as the shipped ones.
  UpgradeManager();
  XUpUpgradeConfig xUpConfig;
  XPowerUpgradeConfig hitWallConfigCost;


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

  // --- heroes and hats
  // Scene data: the two catalogs, in shop order.
  CharacterUnlockSO _unlockCharData;
  CharacterHatsSO _unlockHatData;

  const std::vector<PlayerCharPage>& PlayerCharPages() const { return _unlockCharData.playerCharPages; }
  const std::vector<PlayerHatPage>& PlayerHatPages() const { return _unlockHatData.playerHatPages; }
  // The stored choice as it stands, even a type the catalog lacks (GetCurrentCharConfig then
  // answers none). Setting stores without flushing.
  PlayerCharType CurrentChar() const;
  void SetCurrentChar(PlayerCharType value);
  PlayerHatType CurrentHat() const;
  void SetCurrentHat(PlayerHatType value);
  // Unlock order, no duplicates; read from the store once. Setting replaces and flushes.
  const std::vector<PlayerCharType>& UnlockedChars();
  void SetUnlockedChars(std::vector<PlayerCharType> value);
  const std::vector<PlayerHatType>& UnlockedHats();
  void SetUnlockedHats(std::vector<PlayerHatType> value);
  bool IsCharUnlocked(PlayerCharType type);
  bool IsHatUnlocked(PlayerHatType type);

  // An owned hero does nothing; otherwise it is owned, worn and reported.
  void UnlockNewChar(const CharConfig& newChar, bool onCompleteLevel);
  // An owned hat does nothing; otherwise it is owned (and worn when autoEquipHat is 1), the shop
  // notice lights up and it is reported with `type` as its source.
  void UnlockNewHat(const HatConfig& newHat, SourceType type);
  // The first catalog entry of that type, scanning pages in order; null when the catalog lacks it.
  const CharConfig* FindCharConfig(PlayerCharType type) const;
  const HatConfig* FindHatConfig(PlayerHatType type) const;
  const CharConfig* GetCurrentCharConfig() const { return FindCharConfig(CurrentChar()); }
  const HatConfig* GetCurrentHatConfig() const { return FindHatConfig(CurrentHat()); }
  int AllCharsToUnlock() const;
  bool IsNextCharUnlockAvailable();
  // An index outside the pages counts as all opened.
  bool IsAllCharFromPageOpened(int index);
  bool IsAllHatsFromPageOpened(int index);
  HatPageType GetHatPageType(int index) const;
  // Every locked hat on every page of that type, in page and catalog order.
  std::vector<HatConfig> GetLockedHatsFromPage(HatPageType pageType);

 private:
  std::optional<std::vector<PlayerCharType>> unlockedChars_;
  std::optional<std::vector<PlayerHatType>> unlockedHats_;
  std::optional<XUpUpgradeConfig> xMpConifg;
  std::optional<XPowerUpgradeConfig> xPowerConifg;
};

}  // namespace game
