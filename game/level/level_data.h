#pragma once
// The record of the level attempt being played: finale, state, power and rage bars, loot and the
// bookkeeping of the finish walls. A plain object, replaced at every level load; changes are
// published through static events so listeners need not hold the current record. What a state
// change asks of the hero, the camera, the missions and the screens goes to the managers of the
// current RunContext; outside the Main scene (or with a manager absent) that step is skipped.
#include <span>
#include <string_view>

#include "engine/core/event.h"
#include "engine/json/json_enum.h"
#include "game/obstacles/obstacle_types.h"

namespace game {

enum class LevelDataState {
  None = 0,
  NotStarted = 1,
  Started = 2,
  FinishLine = 3,
  Finished = 4,
  ArmwrestlingTable = 5,
  BonusStart = 6,
  BossStart = 7
};
enum class SequenceName { None = -1, Walls = 0, Armwrestling = 1, Bonus = 2, BossFight = 3 };
enum class LevelType { None = 0, Predefined = 1, Regular = 2, Treadmill = 3, Jumper = 4, Gate = 5, Bonus = 6 };

inline constexpr engine::EnumName<LevelDataState> kLevelDataStateNames[] = {
    {LevelDataState::None, "None"},
    {LevelDataState::NotStarted, "NotStarted"},
    {LevelDataState::Started, "Started"},
    {LevelDataState::FinishLine, "FinishLine"},
    {LevelDataState::Finished, "Finished"},
    {LevelDataState::ArmwrestlingTable, "ArmwrestlingTable"},
    {LevelDataState::BonusStart, "BonusStart"},
    {LevelDataState::BossStart, "BossStart"}};
constexpr std::span<const engine::EnumName<LevelDataState>> JsonEnumNames(LevelDataState) {
  return kLevelDataStateNames;
}

inline constexpr engine::EnumName<SequenceName> kSequenceNameNames[] = {{SequenceName::None, "None"},
                                                                        {SequenceName::Walls, "Walls"},
                                                                        {SequenceName::Armwrestling, "Armwrestling"},
                                                                        {SequenceName::Bonus, "Bonus"},
                                                                        {SequenceName::BossFight, "BossFight"}};
constexpr std::span<const engine::EnumName<SequenceName>> JsonEnumNames(SequenceName) { return kSequenceNameNames; }

inline constexpr engine::EnumName<LevelType> kLevelTypeNames[] = {
    {LevelType::None, "None"},           {LevelType::Predefined, "Predefined"}, {LevelType::Regular, "Regular"},
    {LevelType::Treadmill, "Treadmill"}, {LevelType::Jumper, "Jumper"},         {LevelType::Gate, "Gate"},
    {LevelType::Bonus, "Bonus"}};
constexpr std::span<const engine::EnumName<LevelType>> JsonEnumNames(LevelType) { return kLevelTypeNames; }

std::string_view Name(LevelDataState s);
std::string_view Name(SequenceName s);
std::string_view Name(LevelType t);

class LevelData {
 public:
  LevelData(SequenceName finishType, game::LevelType levelType);

  bool KeyGenerated = false;
  SequenceName FinishType = SequenceName::None;
  game::LevelType LevelType = game::LevelType::None;
  LevelDataState levelState = LevelDataState::None;  // written only through SetLevelState
  float PowerValueMax = 100.f;
  float CurrentPower = 30.f;
  float RageValueMax = 100.f;
  float CurrentRage = 0.f;
  int GemsLooted = 0;
  int EnemyKills = 0;
  float bonusXUP = 0.f;
  int finishWallSpawned = 0;
  int maxWallLeft = 0;
  int maxWallHit = 0;
  int MaxWallsSpawn = 15;
  int addToStartIndex = 0;
  // Why this level failed, for the failure screen and the trace; None while nothing failed it.
  FailState failState = FailState::None;

  float PowerProgress() const { return CurrentPower / PowerValueMax; }
  float RageProgress() const { return CurrentRage / RageValueMax; }
  float RageTimer() const;  // rushTime, read at each use
  // The multiplier printed on the last finish wall the hero breaks.
  float gemsXUP() const;

  LevelDataState LevelState() const { return levelState; }
  // Setting the current state again does nothing (no side effect, no event).
  void SetLevelState(LevelDataState next);
  void ChangeLevelState(LevelDataState next) { SetLevelState(next); }
  void FinishLevel() { SetLevelState(LevelDataState::Finished); }
  void FinishWallLevel() { SetLevelState(LevelDataState::Finished); }

  void SetPower(float fraction);
  void AddPower(float add);
  void SetRageValue(float fraction);
  void AddRage(float add);
  void AddGems(int count);
  void AddKills(int count);
  // Counted in the player's stored key total; the record holds no key count.
  void AddKeys(int count);
  // Once, as the hero crosses the finish line: how many finish walls it will break.
  void UpdateMaxWallHit();

  static inline engine::Event<int> OnGameKillsChanged;  // EnemyKills
  static inline engine::Event<int> OnGameCoinsChanged;  // GemsLooted
  static inline engine::Event<int> OnGameKeysChanged;   // the stored key total
  static inline engine::Event<float> OnPowerProgressChanged;
  static inline engine::Event<float> OnRageProgressChanged;
  static inline engine::Event<LevelDataState> OnLevelStateChanged;
  static inline engine::Event<int> OnFinishWallsUpdateIndex;  // addToStartIndex

 private:
  bool IsRageActive() const;
  void ApplyStateSideEffect(LevelDataState state);
};

}  // namespace game
