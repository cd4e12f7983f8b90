/*
 * Keeps the player's missions: draws them, counts progress, pays finished ones and replaces them.
 * Tables come from the remote config or else the shipped JSON, and are resolved on first use and
 * cached. Start loads the saved list, fills its slots and stores it. During play
 * IncreaseMissionValue changes counts in memory and sets unstored_; StoreProgress writes them when
 * a level ends or restarts, or before the prefs are saved. CollectMissionReward pays through
 * CompleteMissionAtIndex, which swaps in a new mission and raises OnMissionComplete, and
 * CollectFinalReward starts the completed count again from 0.
 */
#include "game/progression/mission_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_writer.h"
#include "engine/prefs/prefs.h"
#include "game/core/extension_methods.h"
#include "game/level/level_data.h"
#include "game/player_data/game_constants.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/sdk/trevik.h"

namespace game {
namespace {

// The hint is prefix, number and suffix joined in that order, so the spaces around the number
// belong to the two strings. GetMissionHintByType hands the joined text to Translate together with
// the key.
struct MissionHint {
  MissionType type;
  const char* key;
  const char* prefix;
  const char* suffix;
};

// Kick-boxes shares its translation key scheme with the others but not the iron-door wording.
constexpr std::array<MissionHint, 15> kHints{{
    {MissionType::BreakWallBrick, "mission_1", "打破 ", " 面砖墙"},
    {MissionType::BreakWallWood, "mission_2", "打破 ", " 面木墙"},
    {MissionType::BreakWallStone, "mission_3", "打破 ", " 面石墙"},
    {MissionType::BreakWallGlass, "mission_4", "打破 ", " 面玻璃"},
    {MissionType::HitBandits, "mission_5", "击败 ", " 个强盗"},
    {MissionType::CompleteLevels, "mission_6", "完整的 ", " 水平"},
    {MissionType::CollectPower, "mission_7", "收集 ", " 个能量瓶"},
    {MissionType::WinArmwrestling, "mission_8", "在扳手腕比赛中击败 ", " 个对手"},
    {MissionType::FillRush, "mission_9", "旋转撞击 ", " 次"},
    {MissionType::BreakWallWithEnemy, "mission_10", "用强盗打破 ", " 面墙"},
    {MissionType::KickIronDoor, "mission_11", "碰到铁门 ", " 次"},
    {MissionType::CompleteLevelWithoutHit, "mission_12", "在没有集中土匪的情况下完成 ", " 关"},
    {MissionType::Upgrade, "mission_13", "按升级 ", " 次"},
    {MissionType::KickBoxes, "mission_14", "踢到箱子 ", " 次"},
    {MissionType::KickTrash, "mission_15", "踢到垃圾桶 ", " 次"},
}};

constexpr const char* kOwner = "MissionManager";

void Warn(const std::string& message) { engine::Log::Warning(std::string(kOwner) + ": " + message); }

// Targets of zero or less would make a mission finished the moment it is drawn: a free coin tap.
std::vector<MissionTypeScore> WithPositiveScores(std::vector<MissionTypeScore> table, std::string_view source) {
  // The table is a by-value copy, so filtering the scene table leaves _difficultyScore untouched.
  // A type that loses all its scores keeps its entry, and NeedValueFor then finds no target for
  // it.
  for (auto& entry : table) {
    auto bad = std::remove_if(entry.scores.begin(), entry.scores.end(), [&](const DifficultyAndScore& s) {
      if (s.score > 0) return false;
      Warn(std::string(source) + ": score " + std::to_string(s.score) + " for " + std::string(Name(entry.mType)) + "/" +
           std::string(Name(s.dType)) + " is not above 0; dropping it");
      return true;
    });
    entry.scores.erase(bad, entry.scores.end());
  }
  return table;
}

// A JSON list from a remote key: nullopt for empty text, a broken document or an empty list.
template <class T>
std::optional<std::vector<T>> RemoteList(const std::string& text, const char* key) {
  if (text.empty()) return std::nullopt;
  std::vector<T> items;
  // A broken document is worth a warning, while empty text or an empty list falls back silently.
  // In each case the caller uses its own table.
  if (!engine::ReadJsonText(text, key, items)) {
    Warn(std::string(key) + " could not be read; using the scene table");
    return std::nullopt;
  }
  if (items.empty()) return std::nullopt;
  return items;
}

// The sum is made in long long because int overflow is undefined. It is held between 0 and the int
// maximum: 3 plus -5 gives 0, and 2147483640 plus 10 gives 2147483647.
int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

}  // namespace

std::string_view Name(MissionType t) {
  const auto name = engine::EnumToName(t);
  return name.empty() ? std::string_view("Unknown") : name;
}

std::string_view Name(MissionDifficulty d) {
  const auto name = engine::EnumToName(d);
  return name.empty() ? std::string_view("Unknown") : name;
}

// Difficulty belongs to the position in the list, which is why a slot that can't be filled may not
// simply be skipped while drawing.
MissionDifficulty DifficultyForSlot(int index) {
  switch (index) {
    case 0:
      return MissionDifficulty::Easy;
    case 1:
      return MissionDifficulty::Medium;
    case 2:
      return MissionDifficulty::Hard;
    default:
      return MissionDifficulty::None;
  }
}

// The guard avoids dividing by zero and makes a mission without a target read as not started. A
// count of 3 out of 4 gives 0.75, and 12 out of 10 is held at 1.
float MissionConfig::CurrentMissionProgress() const {
  if (NeedValue <= 0) return 0.f;
  return std::clamp(static_cast<float>(CurrentValue) / static_cast<float>(NeedValue), 0.f, 1.f);
}

// These keys are the save format and must match the ones in Write; renaming one would lose that
// field from existing saves.
void MissionConfig::Read(engine::JsonReader& r) {
  r.Read("Type", Type);
  r.Read("difficulty", difficulty);
  r.Read("CurrentValue", CurrentValue);
  r.Read("NeedValue", NeedValue);
}

void MissionConfig::Write(engine::JsonWriter& w) const {
  w.Write("Type", Type);
  w.Write("difficulty", difficulty);
  w.Write("CurrentValue", CurrentValue);
  w.Write("NeedValue", NeedValue);
}

void DifficultyAndScore::Read(engine::JsonReader& r) {
  r.Read("dType", dType);
  r.Read("score", score);
}

void MissionTypeScore::Read(engine::JsonReader& r) {
  r.Read("mType", mType);
  r.Read("scores", scores);
}

void DifficultyReward::Read(engine::JsonReader& r) {
  r.Read("type", type);
  r.Read("rewardMp", rewardMp);
}

// The lambda runs once, on the first call, and its result is kept for the life of the program. A
// missing or broken file therefore logs one error and leaves both tables empty, with no second
// attempt.
const MissionTables& ShippedMissionTables() {
  static const MissionTables tables = [] {
    MissionTables t;
    constexpr const char* kFile = "progression/missions.json";
    const auto text = engine::ReadAssetText(kFile);
    if (!text) {
      engine::Log::Error(std::string(kOwner) + ": " + kFile +
                         " is missing; reinstall the assets folder. Missions need the remote tables now");
      return t;
    }
    const auto doc = engine::ParseJson(*text, kFile);
    if (!doc) {
      engine::Log::Error(std::string(kOwner) + ": " + doc.error + "; reinstall the assets folder");
      return t;
    }
    engine::JsonReader r(doc.value, kFile);
    r.Read("difficultyScore", t.difficultyScore);
    r.Read("difficultyRewards", t.difficultyRewards);
    return t;
  }();
  return tables;
}

// --- lifecycle

MissionManager::MissionManager()
    : _difficultyScore(ShippedMissionTables().difficultyScore),
      _difficultyRewards(ShippedMissionTables().difficultyRewards) {}

// GenerateMissions changes the list only in memory, so the result is stored right after it.
void MissionManager::Start() {
  GenerateMissions();
  Persist(true);
}

void MissionManager::OnEnable() {
  levelSub_ = LevelData::OnLevelStateChanged.Subscribe(this, &MissionManager::OnLevelStateChanged);
  saveSub_ = engine::Prefs::OnBeforeSave.Subscribe(this, &MissionManager::StoreProgress);
}

void MissionManager::OnDisable() {
  levelSub_.Reset();
  saveSub_.Reset();
}

// This handler goes through StoreProgress, which writes to the prefs without flushing and does
// nothing if no count changed.
void MissionManager::OnLevelStateChanged(LevelDataState state) {
  // The run and its finale count in memory; the level's end (or its restart) stores them.
  if (state == LevelDataState::Finished || state == LevelDataState::NotStarted || state == LevelDataState::None)
    StoreProgress();
}

// This also runs from OnBeforeSave, so it must not flush: calling Save from inside a save would
// start another one.
void MissionManager::StoreProgress() {
  if (unstored_) Persist(false);
}


// --- resolved tables

const std::vector<MissionConfig>& MissionManager::CurrentMissions() {
  if (currentMissions) return *currentMissions;
  // The cache is filled with an empty list before the save is read, so every early return below
  // leaves a valid list and the save is not parsed again on the next call.
  currentMissions.emplace();
  const std::string text = Get(Keys::CurrentMissions);
  if (text.empty()) return *currentMissions;
  std::vector<MissionConfig> stored;
  if (!engine::ReadJsonText(text, Keys::CurrentMissions.name, stored)) {
    Warn("the saved missions could not be read; drawing new ones");
    return *currentMissions;
  }
  if (stored.size() > kSlots) {
    Warn("the save holds " + std::to_string(stored.size()) + " missions; keeping the first " + std::to_string(kSlots));
    stored.resize(kSlots);
  }
  for (auto& m : stored) {
    // An entry the game could never have written is an empty slot: drawn again, not trusted.
    if (m.NeedValue <= 0 || m.CurrentValue < 0) {
      Warn("saved mission " + std::string(Name(m.Type)) + " has target " + std::to_string(m.NeedValue) + " and count " +
           std::to_string(m.CurrentValue) + "; drawing a new one");
      // A bad entry is reset in place rather than erased, so the missions after it keep their
      // slots and with them their difficulty.
      m = MissionConfig{};
    }
  }
  *currentMissions = std::move(stored);
  return *currentMissions;
}

// The list is taken as given: the limit of kSlots and the check of targets apply to a list read
// from the save, not here.
void MissionManager::SetCurrentMissions(std::vector<MissionConfig> missions) {
  currentMissions = std::move(missions);
  Persist(true);
}

void MissionManager::Persist(bool flush) {
  // Cleared before the save, so that StoreProgress, hooked to OnBeforeSave, finds nothing left to
  // write when Save runs.
  unstored_ = false;
  Set(Keys::CurrentMissions, engine::ToJsonText(CurrentMissions(), Keys::CurrentMissions.name));
  if (flush) engine::Prefs::Save();
}

// Empty text gives an empty list, while unreadable text gives every type in kMissionTypeNames. The
// result is cached, so a later change of the remote text is not picked up.
const std::vector<MissionType>& MissionManager::AvailableMissionTypes() {
  if (availableMissionTypes) return *availableMissionTypes;
  availableMissionTypes.emplace();
  const std::string& text = Trevik::gameConfig().missionTypes;
  if (text.empty()) return *availableMissionTypes;
  std::vector<MissionType> types;
  if (!engine::ReadJsonText(text, "missionTypes", types)) {
    Warn("missionTypes could not be read; using every mission type");
    types.clear();
    for (const auto& entry : kMissionTypeNames) types.push_back(entry.value);
  }
  // None marks an empty slot and must not be drawn as a mission.
  std::erase(types, MissionType::None);
  *availableMissionTypes = std::move(types);
  return *availableMissionTypes;
}

// A remote list replaces the scene table as a whole; types it leaves out are not filled in from
// there. Scores are filtered after that choice, so a remote list whose scores are all dropped
// still wins.
const std::vector<MissionTypeScore>& MissionManager::DifficultyScore() {
  if (!difficultyScore) {
    if (auto remote = RemoteList<MissionTypeScore>(Trevik::gameConfig().missionsTypesScore, "missionsTypesScore"))
      difficultyScore = WithPositiveScores(std::move(*remote), "missionsTypesScore");
    else
      difficultyScore = WithPositiveScores(_difficultyScore, "scene table");
  }
  return *difficultyScore;
}

// Chosen like DifficultyScore, but without a filter on the values; a negative reward ends as 0
// coins in XUpCoins.
const std::vector<game::DifficultyReward>& MissionManager::DifficultyReward() {
  if (!difficultyReward) {
    if (auto remote = RemoteList<game::DifficultyReward>(Trevik::gameConfig().missionsDifficultyRewards,
                                                         "missionsDifficultyRewards"))
      difficultyReward = std::move(*remote);
    else
      difficultyReward = _difficultyRewards;
  }
  return *difficultyReward;
}

// --- counting and paying

int MissionManager::CompletedMissionCount() { return std::clamp(Get(Keys::CompletedMissions), 0, MissionsCount); }

// Clamped on writing as well as on reading, so the count stays at MissionsCount until
// CollectFinalReward sets it back to 0.
void MissionManager::SetCompletedMissionCount(int value) {
  Set(Keys::CompletedMissions, std::clamp(value, 0, MissionsCount));
}

void MissionManager::IncreaseMissionValue(MissionType type, int increase) {
  if (increase == 0 || !IsMissionsAvailable()) return;
  // Called for its side effect: it fills the optional that the next line dereferences.
  CurrentMissions();
  auto& list = *currentMissions;
  // The search stops at the first slot of this type, so when a type is repeated one report
  // advances one mission. The count may run past the target; CurrentMissionProgress caps it.
  auto it = std::find_if(list.begin(), list.end(), [type](const MissionConfig& m) { return m.Type == type; });
  if (it == list.end()) return;
  it->CurrentValue = SaturatingAdd(it->CurrentValue, increase);
  // Counters rise many times a run: writing the list each time built its text on every pick-up.
  unstored_ = true;
  // Checked first so that the fields are not built on every pick-up while tracing is off.
  if (engine::Trace::Enabled())
    engine::Trace::Emit("mission_progress", {{"type", Name(type)},
                                             {"slot", static_cast<int>(it - list.begin())},
                                             {"value", it->CurrentValue},
                                             {"need", it->NeedValue}});
}

// Lets callers report by name without holding the manager. With no manager the report is dropped
// silently, before the name is even checked.
void MissionManager::Report(std::string_view typeName, int amount) {
  MissionManager* m = Instance();
  if (!m) return;
  const auto type = MissionTypeByName(typeName);
  if (!type) {
    Warn("no mission type named \"" + std::string(typeName) + "\"; the report is ignored");
    return;
  }
  m->IncreaseMissionValue(*type, amount);
}

// The fraction is cut, not rounded: 1.5 times 25 is 37.5 and gives 37. Without an UpgradeManager
// the factor is 1. Converting NaN, infinity or a float beyond the int range to int is undefined,
// hence the finite check and the clamp to 0 through 1e9.
int MissionManager::XUpCoins(float multiplier) {
  auto* upgrades = UpgradeManager::Instance();
  const float xUp = upgrades ? upgrades->GetValueForXUpUpgrade(UpgradeManager::XUpLevel()) : 1.f;
  const float coins = std::trunc(xUp * multiplier);
  return std::isfinite(coins) ? static_cast<int>(std::clamp(coins, 0.f, 1e9f)) : 0;
}

// Returns the coins paid, or nullopt when the index is outside the list or the mission is
// unfinished; in those cases nothing changes.
std::optional<int> MissionManager::CollectMissionReward(int index) {
  if (index < 0 || index >= static_cast<int>(CurrentMissions().size())) return std::nullopt;
  if (CurrentMissions()[static_cast<std::size_t>(index)].CurrentMissionProgress() < 1.f) return std::nullopt;
  // The reward must be worked out before CompleteMissionAtIndex, which puts another mission in
  // this slot or removes it.
  const int coins = XUpCoins(static_cast<float>(GetRewardForMissionAtIndex(index)));
  CompleteMissionAtIndex(index);
  if (auto* wallet = PlayerManager::Instance())
    wallet->AddCoins(coins, std::string(GameConstants::IncomePlaces::MissionComplete) + std::to_string(index));
  engine::Trace::Emit("mission_paid", {{"slot", index}, {"coins", coins}});
  return coins;
}

// The amount is paid exactly as passed, without the factor of XUpCoins; CollectFinalReward then
// resets the count and tells the listeners.
void MissionManager::CollectFinalMoney(int coins) {
  if (auto* wallet = PlayerManager::Instance()) wallet->AddCoins(coins, "FinalMission");
  engine::Trace::Emit("mission_prize", {{"kind", "coins"}, {"coins", coins}});
  CollectFinalReward();
}

void MissionManager::CompleteMissionAtIndex(int index) {
  const auto& missions = CurrentMissions();
  if (index < 0 || index >= static_cast<int>(missions.size())) return;
  if (!missions[static_cast<std::size_t>(index)].IsComplete()) return;
  // A copy, because missions refers to the live list and this slot is overwritten or erased below,
  // while the trace still needs the old type.
  const MissionConfig done = missions[static_cast<std::size_t>(index)];
  // Drawn while the finished mission is still in the list, which keeps its type out of the first
  // choice of candidates.
  std::optional<MissionConfig> next = ReturnNewMission(index);
  auto& list = *currentMissions;
  if (next) {
    list[static_cast<std::size_t>(index)] = *next;
  } else {
    // Nothing can be drawn: the paid mission must not stay to be paid again.
    list.erase(list.begin() + index);
  }
  Persist(true);
  SetCompletedMissionCount(CompletedMissionCount() + 1);
  engine::Trace::Emit("mission_complete", {{"type", Name(done.Type)},
                                           {"slot", index},
                                           {"next", next ? Name(next->Type) : "None"},
                                           {"completed", CompletedMissionCount()}});
  // Raised last, so listeners see the new mission and the new count.
  OnMissionComplete.Raise();
}

// Raises the same event as a single completed mission, so listeners to OnMissionComplete are told
// of the reset too.
void MissionManager::CollectFinalReward() {
  SetCompletedMissionCount(0);
  engine::Prefs::Save();
  engine::Trace::Emit("mission_final_reward", {{"completed", 0}});
  OnMissionComplete.Raise();
}

// The first row for the difficulty wins; one without a row pays kDefaultRewardMp.
int MissionManager::GetRewardForDifficulty(MissionDifficulty type) {
  for (const auto& r : DifficultyReward())
    if (r.type == type) return r.rewardMp;
  return kDefaultRewardMp;
}

// This is the base amount that CollectMissionReward passes to XUpCoins, not the coins finally
// paid. An index outside the list gives 0.
int MissionManager::GetRewardForMissionAtIndex(int index) {
  const auto& missions = CurrentMissions();
  if (index < 0 || index >= static_cast<int>(missions.size())) return 0;
  return GetRewardForDifficulty(missions[static_cast<std::size_t>(index)].difficulty);
}

// The caller chooses the number shown; the target in cfg is not used. For BreakWallBrick and 5 the
// text is "打破 5 面砖墙" with key mission_1. A type without a row gives an empty string.
std::string MissionManager::GetMissionHintByType(const MissionConfig& cfg, int value) {
  for (const auto& h : kHints) {
    if (h.type != cfg.Type) continue;
    return ExtensionMethods::Translate(std::string(h.prefix) + std::to_string(value) + h.suffix, h.key, value);
  }
  return {};
}

bool MissionManager::HasRewardWaiting() {
  if (CompletedMissionCount() >= MissionsCount) return true;
  const auto& missions = CurrentMissions();
  return std::any_of(missions.begin(), missions.end(), [](const MissionConfig& m) { return m.IsComplete(); });
}

std::optional<MissionType> MissionManager::MissionTypeByName(std::string_view name) {
  return engine::EnumFromName<MissionType>(name);
}

// --- drawing

std::optional<int> MissionManager::NeedValueFor(MissionType type, MissionDifficulty difficulty) {
  // Nullopt means the type can't be drawn at this difficulty, and ReturnNewMission leaves it out.
  for (const auto& entry : DifficultyScore()) {
    if (entry.mType != type) continue;
    for (const auto& s : entry.scores)
      if (s.dType == difficulty) return s.score;
    return std::nullopt;  // only the first entry of a type counts
  }
  return std::nullopt;
}

void MissionManager::GenerateMissions() {
  if (!IsMissionsAvailable()) return;
  CurrentMissions();
  auto& list = *currentMissions;
  const auto& available = AvailableMissionTypes();
  for (int slot = 0; slot < kSlots; ++slot) {
    const auto i = static_cast<std::size_t>(slot);
    if (i < list.size()) {
      const MissionType t = list[i].Type;
      // A saved mission whose type is still offered stays with its count and target. If only the
      // middle one of three has lost its type, slot 1 alone is drawn again, at Medium, and the
      // types in slots 0 and 2 are avoided.
      if (t != MissionType::None && std::find(available.begin(), available.end(), t) != available.end()) continue;
    }
    std::optional<MissionConfig> next = ReturnNewMission(slot);
    if (!next) {
      // Later slots would take the wrong difficulty: the list stops here.
      if (i < list.size()) list.resize(i);
      break;
    }
    if (i < list.size())
      list[i] = *next;
    else
      list.push_back(*next);
    engine::Trace::Emit("mission_drawn", {{"slot", slot}, {"type", Name(next->Type)}, {"need", next->NeedValue}});
  }
}

// Returns a new mission without putting it in the list; the caller places it. Candidates are
// offered types that are not in the list and have a target for the slot's difficulty, each paired
// with that target.
std::optional<MissionConfig> MissionManager::ReturnNewMission(int index) {
  const MissionDifficulty difficulty = DifficultyForSlot(index);
  const auto& list = CurrentMissions();
  auto inList = [&list](MissionType t) {
    return std::any_of(list.begin(), list.end(), [t](const MissionConfig& m) { return m.Type == t; });
  };
  std::vector<std::pair<MissionType, int>> candidates;
  for (MissionType t : AvailableMissionTypes())
    if (!inList(t))
      if (auto need = NeedValueFor(t, difficulty)) candidates.emplace_back(t, *need);
  if (candidates.empty()) {
    // Too few types for three different missions: a repeat beats an empty slot, but not of the
    // mission being replaced when another type will do.
    const MissionType replaced = index >= 0 && index < static_cast<int>(list.size())
                                     ? list[static_cast<std::size_t>(index)].Type
                                     : MissionType::None;
    // Pass 0 allows repeats except of the replaced type, and pass 1 allows that one too. With only
    // types A and B offered and both in the list, replacing A yields B; with A alone, pass 1
    // yields A again.
    for (int pass = 0; pass < 2 && candidates.empty(); ++pass)
      for (MissionType t : AvailableMissionTypes())
        if (pass == 1 || t != replaced)
          if (auto need = NeedValueFor(t, difficulty)) candidates.emplace_back(t, *need);
    if (!candidates.empty())
      Warn("too few mission types to keep the three different; repeating one for slot " + std::to_string(index));
  }
  // Reached when no offered type has a score for this difficulty; the caller then shortens the
  // list.
  if (candidates.empty()) {
    engine::Log::Error(std::string(kOwner) + ": no mission type has a target for " + std::string(Name(difficulty)) +
                       "; add scores to missionsTypesScore or the scene table. Slot " + std::to_string(index) +
                       " stays empty");
    return std::nullopt;
  }
  // The size is passed as the upper bound, so this relies on Range excluding it; an inclusive
  // bound would index past the end.
  const auto& pick =
      candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
  return MissionConfig{pick.first, difficulty, 0, pick.second};
}

}  // namespace game
