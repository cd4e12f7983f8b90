/*
 * Reads and writes a gym station's level, held to 1..10 both ways; the station index is used
 * unchecked, so callers must pass 0..2.
 */
#include "game/room/fit_up_station.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace game {

int FitUpLevel(int station) {
  const IntKey key = kFitUpStations[station].levelKey;
  const int stored = Get(key);
  // Not written back: a stored 14 reads as 10 until the next SetFitUpLevel.
  const int level = std::clamp(stored, 1, kFitUpMaxLevel);
  if (level != stored)
    engine::Log::Warning("GameManager: stored " + std::string(key.name) + " = " + std::to_string(stored) +
                         " is outside 1..10; using " + std::to_string(level));
  return level;
}

void SetFitUpLevel(int station, int level) {
  Set(kFitUpStations[station].levelKey, std::clamp(level, 1, kFitUpMaxLevel));
  engine::Prefs::Save();
}

}  // namespace game
