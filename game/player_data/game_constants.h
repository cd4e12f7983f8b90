#pragma once

namespace game::GameConstants {

// Analytics labels of coin income. "MissionComplete_" takes the mission's index (0, 1 or 2).
struct IncomePlaces {
  static constexpr const char* LevelComplete = "LevelComplete";
  static constexpr const char* MissionComplete = "MissionComplete_";
};

inline constexpr int kMaxKeys = 3;  // also the number that opens the chest room

}  // namespace game::GameConstants
