#include "game/progression/upgrade_manager.h"

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/json/json_reader.h"
#include "engine/prefs/prefs.h"
#include "game/level/level_data.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"

namespace game {
namespace {

// Saved levels below 1 (a hand-edited or corrupt store) read as 1: every curve starts there and
// the finish walls need at least one.
int StoredLevel(IntKey key) {
  const int v = Get(key);
  if (v >= 1) return v;
  engine::Log::Warning(std::string("UpgradeManager: stored ") + std::string(key.name) + " = " + std::to_string(v) +
                       " is below 1; reading it as 1");
  return 1;
}

// A remote curve: the record's own defaults overwritten member by member; empty or broken text
// means the scene's curve.
template <class Config>
Config ResolveCurve(const std::string& text, const char* key, const Config& sceneCurve) {
  if (text.empty()) return sceneCurve;
  const auto doc = engine::ParseJson(text, key);
  if (!doc) {
    engine::Log::Warning("UpgradeManager: " + doc.error + "; using the scene curve");
    return sceneCurve;
  }
  if (!doc.value.is_object()) {
    engine::Log::Warning(std::string("UpgradeManager: ") + key + " is not a JSON object; using the scene curve");
    return sceneCurve;
  }
  Config c;
  engine::JsonReader r(doc.value, key);
  c.Read(r);
  return c;
}

}  // namespace

UpgradeManager::UpgradeManager()
    : xUpConfig(ShippedUpgradeCurves().xUpConfig), hitWallConfigCost(ShippedUpgradeCurves().hitWallConfigCost) {}

void UpgradeManager::Awake() {
  SceneSingleton::Awake();
  if (Instance() != this) return;
  wiredLinks_ = true;
  LevelData::Links.upgradeLevels = [] { return std::pair{XPowerLevel(), XUpLevel()}; };
  LevelData::Links.xUpValue = [this](int level) { return GetValueForXUpUpgrade(level); };
}

void UpgradeManager::OnDestroy() {
  UnwireLinks();
  SceneSingleton::OnDestroy();
}

UpgradeManager::~UpgradeManager() { UnwireLinks(); }

// By our own flag, not by the singleton slot: a duplicate going empties the slot too.
void UpgradeManager::UnwireLinks() {
  if (!wiredLinks_) return;
  wiredLinks_ = false;
  LevelData::Links.upgradeLevels = nullptr;
  LevelData::Links.xUpValue = nullptr;
}

int UpgradeManager::XPowerLevel() { return StoredLevel(Keys::FitUpLevel0); }
int UpgradeManager::XUpLevel() { return StoredLevel(Keys::FitUpLevel2); }
int UpgradeManager::XUpBody() { return StoredLevel(Keys::XUpBody); }

void UpgradeManager::SetXUpBody(int value) {
  if (value <= 0 || value == XUpBody()) return;
  Set(Keys::XUpBody, value);
  // Coins were spent on it: keep it even if the app dies right after.
  engine::Prefs::Save();
  if (LevelData::Links.missionProgress) LevelData::Links.missionProgress("Upgrade", 1);
  OnUpBody.Raise();
}

float UpgradeManager::GetValueForXUpUpgrade(int level) {
  const auto& c = XMpConfig();
  return GrowthValue(c.xUpStart, c.upgradeStep, level);
}

float UpgradeManager::GetCostForXUpUpgrade(int level) {
  const auto& c = XMpConfig();
  return GrowthValue(c.startCost, c.costStep, level);
}

float UpgradeManager::GetCostForPowerUpgrade(int level) {
  const auto& c = XPowerConifg();
  return GrowthValue(c.startCost, c.costStep, level);
}

int UpgradeManager::GetCurrentPowerLevel() { return XPowerLevel() + 1 - XMpConfig().startFromLevel; }

const XUpUpgradeConfig& UpgradeManager::XMpConfig() {
  if (!xMpConifg) xMpConifg = ResolveCurve(Trevik::gameConfig().xMpData, "xMpData", xUpConfig);
  return *xMpConifg;
}

const XPowerUpgradeConfig& UpgradeManager::XPowerConifg() {
  if (!xPowerConifg) xPowerConifg = ResolveCurve(Trevik::gameConfig().xPowerData, "xPowerData", hitWallConfigCost);
  return *xPowerConifg;
}

}  // namespace game
