#pragma once
// The tunable power and rage amounts of every interaction. A negative power amount is a cost, and
// its absolute value is also the power needed to get through.
#include <string_view>
#include <vector>

namespace engine {
class JsonReader;
}

namespace game {

struct PowerAddData {
  float smallPowerLoot = 5.f;
  float bigPowerLoot = 10.f;
  float hitEnemyPower = -10.f;
  float hitDeathWall = -50.f;
  float hitWallPower = -17.f;
  float chooseObstacle = 20.f;
  float powerHitSmallObstacle = 0.f;
  float rageBox = 5.f;
  float rageWall = 10.f;
  float rageEnemy = 15.f;
  float treadmillPower = -10.f;

  void Read(engine::JsonReader& r);
};

// "hitConfig": empty keeps every default; members named like a field set it, others are ignored.
// Text that is not a JSON object keeps the defaults with one warning.
PowerAddData ParseHitConfig(std::string_view text);

// "chestKeyChance": percent on even player levels, then on odd ones. Empty text, a broken one or
// fewer than two numbers give [50, 5].
std::vector<float> ParseKeyChance(std::string_view text);

// The shared power check: through with at least |cost| power, or in rage.
bool PassesPowerCheck(float currentPower, float cost, bool rageActive);

}  // namespace game
