/*
 * Fills the upgrade records from JSON and works out the growth rule that takes a base and a level
 * to a value. The shipped curves are loaded on the first request and kept; if the file can't be
 * read or parsed, the record defaults remain, whose zero steps make GrowthValue return the base at
 * each level.
 */
#include "game/progression/upgrade_curves.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/json/json_reader.h"

namespace game {

void UpgradeStep::Read(engine::JsonReader& r) {
  r.Read("defaultIncrease", defaultIncrease);
  r.Read("increaseStep", increaseStep);
  r.Read("incEveryLevel", incEveryLevel);
  r.Read("forceIncLevel", forceIncLevel);
}

void XUpUpgradeConfig::Read(engine::JsonReader& r) {
  r.Read("startFromLevel", startFromLevel);
  r.Read("xUpStart", xUpStart);
  r.Read("startCost", startCost);
  r.Read("costStep", costStep);
  r.Read("upgradeStep", upgradeStep);
}

void XPowerUpgradeConfig::Read(engine::JsonReader& r) {
  r.Read("startFromLevel", startFromLevel);
  r.Read("startCost", startCost);
  r.Read("costStep", costStep);
}

float GrowthValue(float base, const UpgradeStep& rule, int level) {
  float v = base;
  if (level <= 1) return v;
  if (level > kMaxUpgradeLevel) {
    engine::Log::Warning("UpgradeManager: level " + std::to_string(level) + " read as " +
                         std::to_string(kMaxUpgradeLevel) + ", the highest level a curve runs to");
    level = kMaxUpgradeLevel;
  }
  float inc = rule.defaultIncrease;
  int counter = 0;
  const auto& listed = rule.forceIncLevel;
  for (int i = 2; i <= level; ++i) {
    // The increment grows before it is added. With base 100, increase 10, step 5 and growth every
    // 2, levels 2 to 5 give 110, 120, 135, 150; listing level 3 gives 110, 125, 140, 160. An
    // incEveryLevel of 0 matches only at level 2, as the counter is at least 1 afterwards.
    if (counter == rule.incEveryLevel || std::find(listed.begin(), listed.end(), i) != listed.end()) {
      inc += rule.increaseStep;
      counter = 0;
    }
    v += inc;
    ++counter;
  }
  return v;
}

const SceneUpgradeCurves& ShippedUpgradeCurves() {
  // The static runs its initialiser once, so a failure is logged once and the flat curves stay
  // until the program restarts.
  static const SceneUpgradeCurves curves = [] {
    SceneUpgradeCurves c;
    constexpr const char* kFile = "progression/upgrade_curves.json";
    const auto text = engine::ReadAssetText(kFile);
    if (!text) {
      engine::Log::Error(std::string("UpgradeManager: ") + kFile + " is missing; reinstall the assets folder. Using flat curves");
      return c;
    }
    const auto doc = engine::ParseJson(*text, kFile);
    if (!doc) {
      engine::Log::Error("UpgradeManager: " + doc.error + "; reinstall the assets folder. Using flat curves");
      return c;
    }
    engine::JsonReader r(doc.value, kFile);
    r.Read("xUpConfig", c.xUpConfig);
    r.Read("hitWallConfigCost", c.hitWallConfigCost);
    return c;
  }();
  return curves;
}

}  // namespace game
