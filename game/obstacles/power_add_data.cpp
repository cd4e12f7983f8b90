/*
 * Turns remote tuning text into power amounts and chest key chances, and holds the test of power
 * against a cost. Both parsers read into a local object and hand it on only when the reader
 * reports success, so a failed read ends in the built-in defaults.
 */
#include "game/obstacles/power_add_data.h"

#include <cmath>

#include "engine/json/json_reader.h"

namespace game {

void PowerAddData::Read(engine::JsonReader& r) {
  r.Read("smallPowerLoot", smallPowerLoot);
  r.Read("bigPowerLoot", bigPowerLoot);
  r.Read("hitEnemyPower", hitEnemyPower);
  r.Read("hitDeathWall", hitDeathWall);
  r.Read("hitWallPower", hitWallPower);
  r.Read("chooseObstacle", chooseObstacle);
  r.Read("powerHitSmallObstacle", powerHitSmallObstacle);
  r.Read("rageBox", rageBox);
  r.Read("rageWall", rageWall);
  r.Read("rageEnemy", rageEnemy);
  r.Read("treadmillPower", treadmillPower);
}

PowerAddData ParseHitConfig(std::string_view text) {
  PowerAddData data;
  if (text.empty()) return data;
  PowerAddData read;
  // A document that is not an object must not leave half its members applied.
  if (engine::ReadJsonText(text, "ObstacleManager hitConfig", read)) data = read;
  return data;
}

std::vector<float> ParseKeyChance(std::string_view text) {
  const std::vector<float> defaults{50.f, 5.f};
  if (text.empty()) return defaults;
  std::vector<float> list;
  if (!engine::ReadJsonText(text, "ObstacleManager chestKeyChance", list)) return defaults;
  // Two numbers are the minimum, one for even levels and one for odd; extra ones are kept.
  if (list.size() < 2) return defaults;
  return list;
}

bool PassesPowerCheck(float currentPower, float cost, bool rageActive) {
  // The cost's sign is dropped: a cost of -17 lets power 17 through and stops 16.5.
  return rageActive || currentPower >= std::fabs(cost);
}

}  // namespace game
