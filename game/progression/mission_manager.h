#pragma once
// Three missions at a time, one easy, one medium and one hard: gameplay reports events, the
// missions popup pays a finished mission, which is replaced at once, and eight finished missions
// earn the final prize.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/json/json_enum.h"
#include "game/core/scene_singleton.h"

namespace engine {
class JsonReader;
class JsonWriter;
}  // namespace engine

namespace game {

enum class LevelDataState;

enum class MissionType {
  None = 0,
  BreakWallBrick = 1,
  BreakWallWood = 2,
  BreakWallStone = 3,
  BreakWallGlass = 4,
  HitBandits = 5,
  CompleteLevels = 6,
  CollectPower = 7,
  WinArmwrestling = 8,
  FillRush = 9,
  BreakWallWithEnemy = 10,
  KickIronDoor = 11,
  CompleteLevelWithoutHit = 12,
  Upgrade = 13,
  KickBoxes = 14,
  KickTrash = 15,
};

enum class MissionDifficulty { None = 0, Easy = 1, Medium = 2, Hard = 3 };

inline constexpr engine::EnumName<MissionType> kMissionTypeNames[] = {
    {MissionType::None, "None"},
    {MissionType::BreakWallBrick, "BreakWallBrick"},
    {MissionType::BreakWallWood, "BreakWallWood"},
    {MissionType::BreakWallStone, "BreakWallStone"},
    {MissionType::BreakWallGlass, "BreakWallGlass"},
    {MissionType::HitBandits, "HitBandits"},
    {MissionType::CompleteLevels, "CompleteLevels"},
    {MissionType::CollectPower, "CollectPower"},
    {MissionType::WinArmwrestling, "WinArmwrestling"},
    {MissionType::FillRush, "FillRush"},
    {MissionType::BreakWallWithEnemy, "BreakWallWithEnemy"},
    {MissionType::KickIronDoor, "KickIronDoor"},
    {MissionType::CompleteLevelWithoutHit, "CompleteLevelWithoutHit"},
    {MissionType::Upgrade, "Upgrade"},
    {MissionType::KickBoxes, "KickBoxes"},
    {MissionType::KickTrash, "KickTrash"},
};
constexpr std::span<const engine::EnumName<MissionType>> JsonEnumNames(MissionType) { return kMissionTypeNames; }

inline constexpr engine::EnumName<MissionDifficulty> kMissionDifficultyNames[] = {
    {MissionDifficulty::None, "None"},
    {MissionDifficulty::Easy, "Easy"},
    {MissionDifficulty::Medium, "Medium"},
    {MissionDifficulty::Hard, "Hard"},
};
constexpr std::span<const engine::EnumName<MissionDifficulty>> JsonEnumNames(MissionDifficulty) {
  return kMissionDifficultyNames;
}

std::string_view Name(MissionType t);
std::string_view Name(MissionDifficulty d);
// Easy for slot 0, Medium for 1, Hard for 2; None outside.
MissionDifficulty DifficultyForSlot(int index);

struct MissionConfig {
  MissionType Type = MissionType::None;
  MissionDifficulty difficulty = MissionDifficulty::None;
  int CurrentValue = 0;  // may exceed NeedValue
  int NeedValue = 0;

  // 0..1; a mission without a target (never drawn so) reads as not started.
  float CurrentMissionProgress() const;
  bool IsComplete() const { return CurrentMissionProgress() >= 1.f; }

  void Read(engine::JsonReader& r);
  void Write(engine::JsonWriter& w) const;
  bool operator==(const MissionConfig&) const = default;
};

struct DifficultyAndScore {
  MissionDifficulty dType = MissionDifficulty::None;
  int score = 0;
  void Read(engine::JsonReader& r);
};

struct MissionTypeScore {
  MissionType mType = MissionType::None;
  std::vector<DifficultyAndScore> scores;
  void Read(engine::JsonReader& r);
};

struct DifficultyReward {
  MissionDifficulty type = MissionDifficulty::None;
  int rewardMp = 0;
  void Read(engine::JsonReader& r);
};

class MissionManager : public SceneSingleton<MissionManager> {
 public:
  static constexpr int MissionsCount = 8;  // finished missions that earn the final prize
  static constexpr int kSlots = 3;
  static constexpr int kDefaultRewardMp = 10;

  // Scene fallbacks for empty remote keys; they start as the shipped table
  // (assets/progression/missions.json).
  MissionManager();
  std::vector<MissionTypeScore> _difficultyScore;
  std::vector<game::DifficultyReward> _difficultyRewards;

  void Start() override;      // draws what is missing and stores the list
  void OnEnable() override;   // joins the level's state changes and the store's saves
  void OnDisable() override;

  // Read from "CURRENT_MISSIONS" at first use; a broken save reads as empty (and is redrawn).
  const std::vector<MissionConfig>& CurrentMissions();
  // Stores the list and flushes.
  void SetCurrentMissions(std::vector<MissionConfig> missions);

  // Resolved at first use and kept for the life of the scene.
  const std::vector<MissionType>& AvailableMissionTypes();
  const std::vector<MissionTypeScore>& DifficultyScore();
  const std::vector<game::DifficultyReward>& DifficultyReward();
  bool IsMissionsAvailable() { return !AvailableMissionTypes().empty(); }

  static int CompletedMissionCount();
  static void SetCompletedMissionCount(int value);  // clamped to 0..MissionsCount

  // Adds to the first current mission of that type; nothing when missions are off or none has it.
  // The count is stored when the level ends or restarts, and before any save of the store (a
  // quit, the app going to the background), not on each pick-up.
  void IncreaseMissionValue(MissionType type, int increase);
  // Counts not yet written to the store.
  bool HasUnstoredProgress() const { return unstored_; }
  // Only a finished mission: replaced by a new one, counted, OnMissionComplete.
  void CompleteMissionAtIndex(int index);
  void CollectFinalReward();  // the count starts again; OnMissionComplete

  int GetRewardForDifficulty(MissionDifficulty type);  // kDefaultRewardMp when the table lacks it
  int GetRewardForMissionAtIndex(int index);
  // A reward of the table in coins: times the x-up upgrade's value, truncated, 0..1e9.
  static int XUpCoins(float multiplier);
  // Pays a finished mission of that slot (its coins, read before it is replaced) and draws the
  // next one; the coins paid, or none when the slot holds no finished mission.
  std::optional<int> CollectMissionReward(int index);
  // The prize box's coins, paid, then the count of finished missions starts again.
  void CollectFinalMoney(int coins);
  std::string GetMissionHintByType(const MissionConfig& cfg, int value);

  void GenerateMissions();
  // A fresh mission for the slot; none (with an error) when no type can be drawn with a target.
  std::optional<MissionConfig> ReturnNewMission(int index);

  // A finished mission is waiting to be paid, or the final prize is.
  bool HasRewardWaiting();

  static std::optional<MissionType> MissionTypeByName(std::string_view name);
  // The reporters' entry: IncreaseMissionValue by type name on the live manager, if any.
  static void Report(std::string_view typeName, int amount);

  static inline engine::Event<> OnMissionComplete;

 private:
  void Persist(bool flush);
  void OnLevelStateChanged(LevelDataState state);
  void StoreProgress();
  std::optional<int> NeedValueFor(MissionType type, MissionDifficulty difficulty);

  bool unstored_ = false;
  engine::Subscription levelSub_, saveSub_;
  std::optional<std::vector<MissionConfig>> currentMissions;
  std::optional<std::vector<MissionType>> availableMissionTypes;
  std::optional<std::vector<MissionTypeScore>> difficultyScore;
  std::optional<std::vector<game::DifficultyReward>> difficultyReward;
};

// The shipped fallback tables; a missing or broken file logs an error and gives empty tables.
struct MissionTables {
  std::vector<MissionTypeScore> difficultyScore;
  std::vector<DifficultyReward> difficultyRewards;
};
const MissionTables& ShippedMissionTables();

}  // namespace game
