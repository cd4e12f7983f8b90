/*
 * Follows missions through their whole life: drawn or restored on the manager's first frame,
 * counted up by reports, written to the store, paid out and replaced. Tests put the saved list and
 * the remote config in place before they make a manager, because that is when both are used. The
 * tables given by the fixture stand for the scene's data, and remote tables replace them. A test
 * that needs a second manager destroys the first and runs a frame before making the next.
 */
#include "game/progression/mission_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/json/json_writer.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "game/core/run_context.h"
#include "game/obstacles/obstacle_cardboard_boxes.h"
#include "game/level/level_data.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using M = MissionType;
using D = MissionDifficulty;

// Every type scores 2/4/6 (easy/medium/hard) unless a test sets its own table.
std::vector<MissionTypeScore> FlatScores() {
  std::vector<MissionTypeScore> table;
  // Number 0 is None and gets no targets, so the table starts at 1.
  for (int t = 1; t <= 15; ++t) table.push_back({static_cast<M>(t), {{D::Easy, 2}, {D::Medium, 4}, {D::Hard, 6}}});
  return table;
}

// Holds the fixed tables and the helpers for reading and writing the saved list. Stored parses the
// saved text again, so comparing it with CurrentMissions shows whether memory and store agree.
class MissionManagerTest : public game_testing::GameTest {
 protected:
  // The score and reward tables are filled before the first frame, because that frame restores or
  // draws the missions and needs the targets. With start set to false the caller has to run that
  // frame.
  MissionManager* Make(bool start = true) {
    auto* m = engine::GameObject::Create("MissionManager")->AddComponent<MissionManager>();
    m->_difficultyScore = FlatScores();
    m->_difficultyRewards = {{D::Easy, 20}, {D::Medium, 40}, {D::Hard, 80}};
    if (start) Frames(1);
    return m;
  }
  static void Store(const std::vector<MissionConfig>& list) { Set(Keys::CurrentMissions, engine::ToJsonText(list)); }
  static std::vector<MissionConfig> Stored() {
    std::vector<MissionConfig> list;
    engine::ReadJsonText(Get(Keys::CurrentMissions), "test", list);
    return list;
  }
  // Finishes slot i by reporting its own type.
  static void Finish(MissionManager& m, int i) {
    // Taken as a copy, because the report changes the mission it came from. A report goes to the
    // first mission of its type, so this finishes slot i only when no earlier slot has the same
    // type.
    const MissionConfig c = m.CurrentMissions()[static_cast<std::size_t>(i)];
    m.IncreaseMissionValue(c.Type, c.NeedValue - c.CurrentValue);
  }
};

TEST_F(MissionManagerTest, AFreshInstallDrawsThreeDifferentMissionsAndStoresThemAtOnce) {
  // The draw is random, so one seed could give three different types by luck; twenty seeds make a
  // repeat likely to show.
  for (int seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    engine::Random::Seed(static_cast<std::uint64_t>(seed));
    engine::Prefs::DeleteAll();
    MissionManager* m = Make();
    const auto& list = m->CurrentMissions();
    ASSERT_EQ(list.size(), 3u);
    std::set<M> types;
    for (int i = 0; i < 3; ++i) {
      const auto& c = list[static_cast<std::size_t>(i)];
      EXPECT_EQ(c.difficulty, DifficultyForSlot(i));
      // Slots run Easy, Medium, Hard and the flat table gives 2, 4, 6, which is 2 * (i + 1).
      EXPECT_EQ(c.NeedValue, 2 * (i + 1));
      EXPECT_EQ(c.CurrentValue, 0);
      types.insert(c.Type);
    }
    EXPECT_EQ(types.size(), 3u);
    EXPECT_EQ(Stored(), list);
    // The fresh draw is not just set in the store but also saved, so nothing is left waiting.
    EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());
    // Destruction takes effect with the next frame; without that frame the next pass would start
    // beside the old manager.
    engine::Destroy(m->gameObject());
    Frames(1);
  }
}

TEST_F(MissionManagerTest, ARemovedTypeIsReplacedAtTheNextStartAndTheOthersKeepTheirCounts) {
  // HitBandits is type 5, which the remote list below leaves out. Types 1 and 15 are held by the
  // neighbours, so the middle slot can only get 6 or 7. It keeps its difficulty but starts from 0.
  Store({{M::BreakWallBrick, D::Easy, 1, 2}, {M::HitBandits, D::Medium, 3, 4}, {M::KickTrash, D::Hard, 5, 6}});
  Trevik::LoadRemoteConfigText(R"({"missionTypes": "[1, 6, 7, 15]"})");
  MissionManager* m = Make();
  const auto list = m->CurrentMissions();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (MissionConfig{M::BreakWallBrick, D::Easy, 1, 2}));
  EXPECT_EQ(list[2], (MissionConfig{M::KickTrash, D::Hard, 5, 6}));
  EXPECT_TRUE(list[1].Type == M::CompleteLevels || list[1].Type == M::CollectPower) << Name(list[1].Type);
  EXPECT_EQ(list[1].difficulty, D::Medium);
  EXPECT_EQ(list[1].CurrentValue, 0);
  EXPECT_EQ(Stored(), list);
}

TEST_F(MissionManagerTest, CountsGoPastTheTargetWhileProgressStopsAtOne) {
  Store({{M::BreakWallBrick, D::Easy, 0, 2}, {M::HitBandits, D::Medium, 0, 4}, {M::HitBandits, D::Hard, 0, 6}});
  MissionManager* m = Make();
  for (int i = 0; i < 5; ++i) m->IncreaseMissionValue(M::HitBandits, 1);
  // No slot holds this type, so it changes nothing and leaves no trace; the five traces at the end
  // all come from HitBandits.
  m->IncreaseMissionValue(M::Upgrade, 1);  // nobody has it
  const auto& list = m->CurrentMissions();
  // Only the first mission of a type counts.
  EXPECT_EQ(list[1].CurrentValue, 5);
  EXPECT_EQ(list[2].CurrentValue, 0);
  // The count is 5 of 4, or 1.25, and progress is cut to 1 while the count itself is kept.
  EXPECT_FLOAT_EQ(list[1].CurrentMissionProgress(), 1.f);
  EXPECT_TRUE(list[1].IsComplete());
  EXPECT_FLOAT_EQ(list[0].CurrentMissionProgress(), 0.f);
  // Counts wait in memory, and saving the store is what writes them out.
  engine::Prefs::Save();
  EXPECT_EQ(Stored()[1].CurrentValue, 5);
  EXPECT_EQ(Traced("mission_progress").size(), 5u);
}

// Counts wait in memory through the run and its finale, and reach the store when the level ends
// or restarts, or when anything saves the store (a quit, the app leaving the screen).
TEST_F(MissionManagerTest, CountsReachTheStoreAtTheLevelsEndAndBeforeEverySave) {
  using S = LevelDataState;
  // One moment that may or may not write the waiting counts, and whether it does.
  struct Case {
    const char* what;
    std::optional<S> state;  // none: a save of the store
    bool stored;
  };
  const Case kCases[] = {
      {"run", S::Started, false},          {"finish line", S::FinishLine, false},
      {"wrestling", S::ArmwrestlingTable, false}, {"bonus", S::BonusStart, false},
      {"boss", S::BossStart, false},       {"level end", S::Finished, true},
      {"restart", S::NotStarted, true},    {"save", std::nullopt, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::DeleteAll();
    Store({{M::CollectPower, D::Easy, 0, 2}, {M::HitBandits, D::Medium, 0, 4}, {M::KickTrash, D::Hard, 0, 6}});
    MissionManager* m = Make();
    // Two different slots are changed, so a write that carried only the latest one would be
    // noticed.
    m->IncreaseMissionValue(M::CollectPower, 1);
    m->IncreaseMissionValue(M::KickTrash, 3);
    EXPECT_TRUE(m->HasUnstoredProgress());
    // The state event is raised directly, so no level has to be loaded or played.
    if (c.state)
      LevelData::OnLevelStateChanged.Raise(*c.state);
    else
      engine::Prefs::Save();
    const std::vector<MissionConfig> stored = Stored();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].CurrentValue, c.stored ? 1 : 0);
    EXPECT_EQ(stored[2].CurrentValue, c.stored ? 3 : 0);
    // The flag has to agree with the store: it clears only when the counts were really written.
    EXPECT_EQ(m->HasUnstoredProgress(), !c.stored);
    // A later save carries whatever was still waiting, and a second one finds nothing new.
    engine::Prefs::Save();
    EXPECT_EQ(Stored()[2].CurrentValue, 3);
    EXPECT_FALSE(m->HasUnstoredProgress());
    EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());
    engine::Destroy(m->gameObject());
    Frames(1);
  }
}

TEST_F(MissionManagerTest, CompletingPaysOnlyAFinishedMissionAndNeverRedrawsItsType) {
  MissionManager* m = Make();
  int raised = 0;
  auto sub = MissionManager::OnMissionComplete.Subscribe([&] { ++raised; });
  const auto before = m->CurrentMissions();
  // Slot 1 exists but is not finished, and -1 and 3 lie just outside the three slots. All three
  // calls must leave the list, the count and the event untouched.
  m->CompleteMissionAtIndex(1);
  m->CompleteMissionAtIndex(-1);
  m->CompleteMissionAtIndex(3);
  EXPECT_EQ(m->CurrentMissions(), before);
  EXPECT_EQ(MissionManager::CompletedMissionCount(), 0);
  EXPECT_EQ(raised, 0);

  // The replacement is drawn at random, so it takes many rounds to show that neither the finished
  // type nor one held by a neighbour comes back.
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    // A copy, since completing the mission replaces the entry in the manager's own list.
    const auto old = m->CurrentMissions();
    Finish(*m, 1);
    m->CompleteMissionAtIndex(1);
    const auto& now = m->CurrentMissions();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0], old[0]);
    EXPECT_EQ(now[2], old[2]);
    std::set<M> types{now[0].Type, now[1].Type, now[2].Type};
    EXPECT_EQ(types.size(), 3u);
    EXPECT_NE(now[1].Type, old[1].Type);
    EXPECT_EQ(now[1].difficulty, D::Medium);
    EXPECT_EQ(now[1].CurrentValue, 0);
  }
  // The event is raised for each paid mission, also for those after the eighth that no longer move
  // the count.
  EXPECT_EQ(raised, 30);
  // However many are finished, the count stops at eight until the final prize is collected.
  EXPECT_EQ(MissionManager::CompletedMissionCount(), MissionManager::MissionsCount);
  EXPECT_EQ(Get(Keys::CompletedMissions), 8);
  EXPECT_TRUE(m->HasRewardWaiting());
  // Collecting sets the count back to 0 and raises the event once more, which makes 31. The three
  // current missions stay in place.
  m->CollectFinalReward();
  EXPECT_EQ(MissionManager::CompletedMissionCount(), 0);
  EXPECT_EQ(raised, 31);
  EXPECT_EQ(m->CurrentMissions().size(), 3u);
  EXPECT_FALSE(m->HasRewardWaiting());
}

// An empty type list turns off drawing and counting, yet the saved mission is left as it was. The
// direct call and the report by name are both tried, since either could slip past the switch.
TEST_F(MissionManagerTest, AnEmptyTypeListSwitchesMissionsOff) {
  Store({{M::BreakWallBrick, D::Easy, 0, 2}});
  Trevik::LoadRemoteConfigText(R"({"missionTypes": ""})");
  MissionManager* m = Make();
  EXPECT_FALSE(m->IsMissionsAvailable());
  m->IncreaseMissionValue(M::BreakWallBrick, 1);
  MissionManager::Report("BreakWallBrick", 1);
  ASSERT_EQ(m->CurrentMissions().size(), 1u);  // not drawn up to three, not counted
  EXPECT_EQ(m->CurrentMissions()[0].CurrentValue, 0);
  EXPECT_TRUE(Traced("mission_progress").empty());
}

TEST_F(MissionManagerTest, RewardsComeFromTheTableWithTenForAMissingDifficulty) {
  MissionManager* m = Make();
  EXPECT_EQ(m->GetRewardForDifficulty(D::Hard), 80);
  // Emptying the table after the first lookup changes nothing, because the manager keeps the
  // rewards it resolved then.
  m->_difficultyRewards = {};  // resolved once, at first use
  EXPECT_EQ(m->GetRewardForDifficulty(D::Hard), 80);
  EXPECT_EQ(m->GetRewardForMissionAtIndex(0), 20);
  // An index without a mission is worth 0, not the default reward.
  EXPECT_EQ(m->GetRewardForMissionAtIndex(7), 0);

  // The remote table lists only type 1, Easy, with 7. It replaces the scene's table as a whole, so
  // Medium falls to the default and not to the scene's 40.
  Trevik::LoadRemoteConfigText(R"({"missionsDifficultyRewards": "[{\"type\": 1, \"rewardMp\": 7}]"})");
  MissionManager* remote = nullptr;
  // Rewards are resolved once per manager, so the remote table needs a new one to be seen.
  engine::Destroy(m->gameObject());
  Frames(1);
  remote = Make();
  EXPECT_EQ(remote->GetRewardForDifficulty(D::Easy), 7);
  EXPECT_EQ(remote->GetRewardForDifficulty(D::Medium), MissionManager::kDefaultRewardMp);
}

// The remote table asks for 9 everywhere and the scene's for 2 on Easy, so the need of slot 0
// tells which one was used. An empty list and broken text both fall back to the scene's table.
TEST_F(MissionManagerTest, RemoteTargetsReplaceTheSceneTableAndBadOnesAreRefused) {
  struct Case {
    const char* name;
    const char* config;
    int easyNeed;  // the need of slot 0, whose only candidates are types 1 and 2
  };
  const Case kCases[] = {
      {"remote table",
       R"({"missionTypes": "[1,2,3]", "missionsTypesScore": "[{\"mType\":1,\"scores\":[{\"dType\":1,\"score\":9},{\"dType\":2,\"score\":9},{\"dType\":3,\"score\":9}]},{\"mType\":2,\"scores\":[{\"dType\":1,\"score\":9},{\"dType\":2,\"score\":9},{\"dType\":3,\"score\":9}]},{\"mType\":3,\"scores\":[{\"dType\":1,\"score\":9},{\"dType\":2,\"score\":9},{\"dType\":3,\"score\":9}]}]"})",
       9},
      {"empty list", R"({"missionTypes": "[1,2,3]", "missionsTypesScore": "[]"})", 2},
      {"broken text", R"({"missionTypes": "[1,2,3]", "missionsTypesScore": "[{"})", 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    engine::Prefs::DeleteAll();
    Trevik::LoadRemoteConfigText(c.config);
    MissionManager* m = Make();
    ASSERT_EQ(m->CurrentMissions().size(), 3u);
    EXPECT_EQ(m->CurrentMissions()[0].NeedValue, c.easyNeed);
    engine::Destroy(m->gameObject());
    Frames(1);
  }
}

// With one type for three slots, a repeat is preferred to an empty slot.
TEST_F(MissionManagerTest, TooFewTypesRepeatOneAndMissingTargetsLeaveTheSlotEmpty) {
  Trevik::LoadRemoteConfigText(R"({"missionTypes": "[5]"})");
  MissionManager* m = Make();
  ASSERT_EQ(m->CurrentMissions().size(), 3u);
  for (const auto& c : m->CurrentMissions()) EXPECT_EQ(c.Type, M::HitBandits);
  // A finished repeat is still paid once and replaced.
  m->IncreaseMissionValue(M::HitBandits, 2);
  m->CompleteMissionAtIndex(0);
  // By now slot 0 holds a new mission at 0, so the second call finds nothing finished and the
  // count stays at 1.
  m->CompleteMissionAtIndex(0);
  EXPECT_EQ(MissionManager::CompletedMissionCount(), 1);
  engine::Destroy(m->gameObject());
  Frames(1);

  // No target for Hard (nor a zero one): two slots, an error that says what to add.
  engine::Prefs::DeleteAll();
  Trevik::LoadRemoteConfigText(R"({"missionTypes": "[1,2,3]"})");
  // Made by hand because Make would fill in the flat table, which has a target for every
  // difficulty.
  auto* n = engine::GameObject::Create("MissionManager")->AddComponent<MissionManager>();
  // One Hard target is 0 and the other two types have none. A target of 0 is refused with a
  // warning and counts as missing, so no type can fill the Hard slot and only two missions are
  // drawn.
  n->_difficultyScore = {{M::BreakWallBrick, {{D::Easy, 1}, {D::Medium, 1}, {D::Hard, 0}}},
                         {M::BreakWallWood, {{D::Easy, 1}, {D::Medium, 1}}},
                         {M::BreakWallStone, {{D::Easy, 1}, {D::Medium, 1}}}};
  Frames(1);
  EXPECT_EQ(n->CurrentMissions().size(), 2u);
  EXPECT_TRUE(Logged(engine::LogType::Error, "no mission type has a target for Hard"));
  EXPECT_TRUE(Logged(engine::LogType::Warning, "is not above 0"));
}

// A saved mission is checked by itself: one with a target of 0 or a negative count is dropped,
// while valid ones before it stay. The list is then filled up to three again, and each case has to
// log at least one warning.
TEST_F(MissionManagerTest, ABrokenOrForgedSaveIsRedrawnWithAWarning) {
  struct Case {
    const char* name;
    const char* stored;
    std::size_t kept;  // leading missions that survive as stored
  };
  const Case kCases[] = {
      {"not json", "[{", 0},
      {"zero target",
       R"([{"Type":1,"difficulty":1,"CurrentValue":0,"NeedValue":2},{"Type":2,"difficulty":2,"CurrentValue":0,"NeedValue":0}])",
       1},
      {"negative count", R"([{"Type":1,"difficulty":1,"CurrentValue":-4,"NeedValue":2}])", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    engine::Prefs::DeleteAll();
    // Warnings from an earlier case would otherwise satisfy the count at the end of this one.
    logs.clear();
    Set(Keys::CurrentMissions, c.stored);
    MissionManager* m = Make();
    const auto& list = m->CurrentMissions();
    ASSERT_EQ(list.size(), 3u);
    // Only the zero target case has a valid first entry. The other two redraw slot 0, so its type
    // cannot be known in advance.
    if (c.kept > 0) {
      EXPECT_EQ(list[0], (MissionConfig{M::BreakWallBrick, D::Easy, 0, 2}));
    }
    for (const auto& mission : list) EXPECT_GT(mission.NeedValue, 0);
    EXPECT_GE(CountLogs(engine::LogType::Warning), 1);
    engine::Destroy(m->gameObject());
    Frames(1);
  }
}

TEST_F(MissionManagerTest, ReportsArriveByName) {
  Store(
      {{M::CompleteLevels, D::Easy, 0, 2}, {M::CompleteLevelWithoutHit, D::Medium, 0, 4}, {M::Upgrade, D::Hard, 0, 6}});
  MissionManager* m = Make();
  MissionManager::Report("CompleteLevels", 1);
  MissionManager::Report("Upgrade", 1);
  // A name that matches no type is logged and ignored, and the counts made before it stand.
  MissionManager::Report("NoSuchMission", 1);
  EXPECT_EQ(m->CurrentMissions()[0].CurrentValue, 1);
  EXPECT_EQ(m->CurrentMissions()[2].CurrentValue, 1);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "NoSuchMission"));
  engine::Destroy(m->gameObject());
  Frames(1);
  MissionManager::Report("CompleteLevels", 1);  // no manager: nothing, no crash
}

// The hero's own reports (a rage, a won bout) are covered with the hero's tests.
TEST_F(MissionManagerTest, ObstaclesReportToTheRunsManager) {
  Store({{M::KickBoxes, D::Easy, 0, 2}, {M::WinArmwrestling, D::Medium, 0, 4}, {M::FillRush, D::Hard, 0, 6}});
  MissionManager* m = Make();
  RunContext* run = engine::GameObject::Create("Main")->AddComponent<RunContext>();
  // The obstacle is given no manager of its own; its report gets there through the run context, so
  // this link has to be set before the interaction.
  run->missions = m;
  auto* boxes = engine::GameObject::Create("Boxes")->AddComponent<ObstacleCardboardBoxes>();
  boxes->type = ObstacleType::CardboardBoxes;
  boxes->InteractWithObstacle();
  EXPECT_EQ(m->CurrentMissions()[0].CurrentValue, 1);
  // The kick raises KickBoxes alone; a mission of another type must not move with it.
  EXPECT_EQ(m->CurrentMissions()[1].CurrentValue, 0);
}

// The built-in texts are used as long as no message is set for the type, and None has no text at
// all. The number shown is the value passed in.
TEST_F(MissionManagerTest, HintsInsertTheValueIntoTheTypeText) {
  MissionManager* m = Make();
  struct Case {
    M type;
    const char* text;
  };
  const Case kCases[] = {{M::BreakWallBrick, "打破 12 面砖墙"},
                         {M::WinArmwrestling, "在扳手腕比赛中击败 12 个对手"},
                         {M::KickBoxes, "踢到箱子 12 次"},
                         {M::KickTrash, "踢到垃圾桶 12 次"},
                         {M::None, ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(Name(c.type));
    EXPECT_EQ(m->GetMissionHintByType({c.type, D::Easy, 0, 12}, 12), c.text);
  }
  // The key ends in the type's number, 5 for HitBandits. A message found under it replaces the
  // built-in text, and {0} marks where the value goes.
  Trevik::SetMessagesForTests({{"mission_5", "Defeat {0} thugs"}});
  EXPECT_EQ(m->GetMissionHintByType({M::HitBandits, D::Easy, 0, 3}, 3), "Defeat 3 thugs");
}

}  // namespace
}  // namespace game
