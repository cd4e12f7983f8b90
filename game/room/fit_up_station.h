#pragma once
// The three gym stations: level keys, prices, video placements and how many items each shows.
#include <array>
#include <string>

#include "game/player_data/persisted_keys.h"

namespace game {

struct FitUpStation {
  IntKey levelKey;
  int pricePerLevel;
  const char* videoPlacement;
  int window;  // items visible at once
};

inline constexpr int kFitUpStationCount = 3;
inline constexpr int kFitUpMaxLevel = 10;

inline constexpr std::array<FitUpStation, kFitUpStationCount> kFitUpStations{{
    {Keys::FitUpLevel0, 400, "dj_mfzs", 5},
    {Keys::FitUpLevel1, 500, "level_up_mfzs", 5},
    {Keys::FitUpLevel2, 300, "double_mfzs", 3},
}};

// The stored level; a saved value outside 1..10 is clamped to it.
int FitUpLevel(int station);
void SetFitUpLevel(int station, int level);
inline int FitUpPrice(int station, int level) { return level * kFitUpStations[station].pricePerLevel; }
// Any level above 9 counts as the top one.
inline bool FitUpMaxed(int level) { return level > kFitUpMaxLevel - 1; }

}  // namespace game
