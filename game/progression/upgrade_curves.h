#pragma once
// The upgrade curves: plain records filled from JSON by member name, and the growth rule that
// turns a level into a value or a price.
#include <vector>

namespace engine {
class JsonReader;
}

namespace game {

// Levels beyond this are read as this: the rule walks every level, and a corrupt save or remote
// value must not stall a frame.
inline constexpr int kMaxUpgradeLevel = 10000;

struct UpgradeStep {
  float defaultIncrease = 0.f;  // added per level at first
  float increaseStep = 0.f;     // how much the increment itself grows
  int incEveryLevel = 0;        // additions before the increment grows
  std::vector<int> forceIncLevel;  // levels at which it grows regardless of the counter

  void Read(engine::JsonReader& r);
};

// base at level 1 (and below); each further level adds the current increment, which grows every
// incEveryLevel additions and at every listed level (a listed level also restarts the count).
float GrowthValue(float base, const UpgradeStep& rule, int level);

struct XUpUpgradeConfig {
  int startFromLevel = 5;  // offset of the displayed power level
  float xUpStart = 1.f;    // multiplier at level 1
  float startCost = 100.f;
  UpgradeStep costStep;
  UpgradeStep upgradeStep;

  void Read(engine::JsonReader& r);
};

struct XPowerUpgradeConfig {
  int startFromLevel = 5;  // kept for the remote format; the x-up curve's value is the one used
  float startCost = 50.f;
  UpgradeStep costStep;

  void Read(engine::JsonReader& r);
};

// The curves shipped with the scene (assets/progression/upgrade_curves.json), used when the
// remote keys are empty. A missing or broken file logs an error and leaves the record defaults.
struct SceneUpgradeCurves {
  XUpUpgradeConfig xUpConfig;
  XPowerUpgradeConfig hitWallConfigCost;
};
const SceneUpgradeCurves& ShippedUpgradeCurves();

}  // namespace game
