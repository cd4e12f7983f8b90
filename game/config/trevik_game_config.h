/*
 * Declares the record of remotely tunable values from a single macro list. Each row of the list
 * becomes a struct member here, and in the .cpp it becomes one JSON read and one entry of the key
 * table, so the three cannot drift apart in name or order. A record starts from the defaults in
 * the rows, and Read then lays a document over them. Because a member's name is also its JSON key,
 * renaming a field changes which key is read, and the spelling of maxFinihsWallSpeed has to match
 * the document.
 */
#pragma once
// Every tunable number the publisher may change without a new build. The publisher SDK owns the
// record (Trevik::gameConfig()); readers fetch it at the moment of use and never keep a copy.
#include <array>
#include <string>
#include <string_view>

namespace engine {
// A forward declaration is enough because Read takes the reader by reference; the .cpp includes
// the full type, which keeps the JSON header out of every file that reads the config.
class JsonReader;
}

namespace game {

// One row per field, in declared order: type, name, default. String rows with an empty default
// have none: they stay empty until the remote document provides them.
#define BULKRUN_TREVIK_GAME_CONFIG_FIELDS(X)                                                  \
  X(float, playerMinSpeed, 17.f)                                                              \
  X(float, playerMaxSpeed, 25.f)                                                              \
  X(float, playerRageSpeed, 30.f)                                                             \
  X(int, MoveScaleByTime, 1)                                                                  \
  X(float, MoveLeftRightValue, 1.f)                                                           \
  X(float, MoveMultiplier, 20.f)                                                              \
  X(float, MoveDamping, 10.f)                                                                 \
  X(std::string, hitConfig, "")                                                               \
  X(float, rushTime, 5.f)                                                                     \
  X(int, foodPackType, 1)                                                                     \
  X(int, chunkFlowType, 2)                                                                    \
  X(int, enemyPackType, 1)                                                                    \
  X(std::string, wrestlingConfig, "")                                                         \
  X(float, wrestlingDelay, 1.f)                                                               \
  X(std::string, xMpData, "")                                                                 \
  X(std::string, xPowerData, "")                                                              \
  X(float, finishWallSpeed, 30.f)                                                             \
  X(float, maxFinihsWallSpeed, 50.f)                                                          \
  X(int, vidBtnLevels, 5)                                                                     \
  X(int, firstLevelCoins, 100)                                                                \
  X(float, armWrestlingCDTimer, 1.f)                                                          \
  X(std::string, unlockCharStepConfig, "")                                                    \
  X(float, noThxDelay, 3.f)                                                                   \
  X(int, useNativeSounds, 1)                                                                  \
  X(int, firstIntAfter, 1)                                                                    \
  X(int, showRateAfter, 1)                                                                    \
  X(int, levelsPerWorld, 8)                                                                   \
  X(std::string, worldData, "")                                                               \
  X(std::string, volumeChange, "")                                                            \
  X(int, rightButtonHint, 2)                                                                  \
  X(int, jumperHint, 2)                                                                       \
  X(std::string, xCollectLevelTypes, "")                                                      \
  X(int, xCollectMP, 3)                                                                       \
  X(int, xCollectAfter, 2)                                                                    \
  X(std::string, availableDecor, "")                                                          \
  X(std::string, bonusConfig, "")                                                             \
  X(float, bonusDelay, 0.3f)                                                                  \
  X(int, bonusMinCoins, 20)                                                                   \
  X(int, maxFinishWallsCount, 15)                                                             \
  X(int, chestKeys, 3)                                                                        \
  X(std::string, chestCoinsMp, "[0.5,0.65,0.75,1,0.25,0.35,0.85,0.3,1.25]")                    \
  X(int, firstKeyAfterLevel, 2)                                                               \
  X(std::string, chestKeyChance, "[50, 5]")                                                   \
  X(float, playerScaleMin, 1.8f)                                                              \
  X(float, playerScaleMax, 2.2f)                                                              \
  X(float, playerScaleTimer, 0.1f)                                                            \
  X(int, autoEquipHat, 1)                                                                     \
  X(int, fxSpeed, 1)                                                                          \
  X(int, rankOn, 1)                                                                           \
  X(std::string, rankLevelPoints, "")                                                         \
  X(float, rankVideoExp, 30.f)                                                                \
  X(int, rankUpEvery, 3)                                                                      \
  X(int, rankNamesEnabled, 1)                                                                 \
  X(std::string, missionTypes, "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]")                       \
  X(int, missionFinalMoney, 50)                                                               \
  X(std::string, missionsTypesScore, "")                                                      \
  X(std::string, missionsDifficultyRewards, "")                                               \
  X(int, forceMissionsPopup, 1)

// Usable as soon as it is constructed, since every member has an initializer. Read does not go
// back to the defaults first, so documents add up: if one sets chestKeys to 5 and the next leaves
// it out, it stays 5 and does not return to 3. To start over, assign a fresh TrevikGameConfig
// before reading. List-like values such as chestKeyChance are held as plain text, so whoever uses
// them has to parse them and cope with an empty string.
struct TrevikGameConfig {
// Turns X(float, rushTime, 5.f) into "float rushTime = 5.f;". The preprocessor splits a row at its
// commas: those inside quotes are harmless, so "[50, 5]" stays one argument, but a type such as
// std::map<int, int> would be torn in two and needs an alias. This helper is undefined again right
// after use, while the list macro stays defined because the .cpp expands it too.
#define BULKRUN_DECLARE_FIELD(type, name, def) type name = def;
  // To add a field, add a row to the list and raise 58 in the KeyNames declaration here and in
  // both places in the .cpp. When removing a row, lower it as well: the compiler accepts too few
  // names and fills the end of the table with empty ones.
  BULKRUN_TREVIK_GAME_CONFIG_FIELDS(BULKRUN_DECLARE_FIELD)
#undef BULKRUN_DECLARE_FIELD

  // Overwrites each field the document provides; a member of the wrong type or a non-finite
  // number keeps the field as it was, with a warning naming the member.
  void Read(engine::JsonReader& reader);
  // The members of the remote document, one per field, in declared order.
  static const std::array<std::string_view, 58>& KeyNames();
};

}  // namespace game
