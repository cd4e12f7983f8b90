/*
 * Checks the curves behind upgrades, from the bare growth formula up to the payout of a level.
 * GrowthValue starts at level 1 and adds an increment that may itself grow; UpgradeManager applies
 * it to a curve from the remote config or, failing that, from the scene, and keeps the curve it
 * settled on. Levels are read from the store at each call. A level's payout depends on the manager
 * held by the scene's RunContext, which is filled after the managers are parented under the scene.
 * Store, remote config and trace capture are global, so the tests reset them.
 */
#include "game/progression/upgrade_manager.h"

#include "engine/core/trace.h"
#include "game/core/run_context.h"
#include "game/progression/mission_manager.h"

#include <gtest/gtest.h>

#include <utility>

#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "game/level/level_data.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

TEST(GrowthValue, FollowsTheWorkedSequences) {
  struct Case {
    const char* name;
    // Members in order: the increment, what is added to it, after how many additions that happens,
    // and the levels that force it.
    UpgradeStep rule;
    std::vector<float> levelsFrom1;
  };
  // In the first row the increment stays 0.1 for three additions, up to 1.3, then becomes 0.15 and
  // gives 1.45 and 1.6. In the last row it is 0.15 from the start, and the listed level 4 lifts it
  // to 0.2: 1.3 + 0.2 = 1.5.
  const Case kCases[] = {
      {"every third addition", {0.1f, 0.05f, 3, {}}, {1.f, 1.1f, 1.2f, 1.3f, 1.45f, 1.6f}},
      // The listed level restarts the counter, so the next growth comes three additions later.
      {"listed level 3", {0.1f, 0.05f, 3, {3}}, {1.f, 1.1f, 1.25f, 1.4f, 1.55f, 1.75f}},
      // With no counter the increment grows once, before the first addition.
      {"incEveryLevel 0", {0.1f, 0.05f, 0, {}}, {1.f, 1.15f, 1.3f, 1.45f}},
      {"incEveryLevel 0, listed 4", {0.1f, 0.05f, 0, {4}}, {1.f, 1.15f, 1.3f, 1.5f, 1.7f}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < c.levelsFrom1.size(); ++i) {
      SCOPED_TRACE("level " + std::to_string(i + 1));
      EXPECT_NEAR(GrowthValue(1.f, c.rule, static_cast<int>(i) + 1), c.levelsFrom1[i], 1e-5f);
    }
  }
}

TEST(GrowthValue, LevelsAtOrBelowOneGiveTheBase) {
  // Levels 0, 1 and -3 are listed on purpose: at or below level 1 there is no addition, so they
  // must not trigger growth.
  const UpgradeStep rule{10.f, 5.f, 2, {0, 1, -3}};
  // The smallest int is written as a difference because 2147483648 does not fit an int, and the
  // list would then hold mixed types.
  for (int level : {1, 0, -3, -2147483647 - 1}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(GrowthValue(7.5f, rule, level), 7.5f);
  }
}

TEST(GrowthValue, AHugeLevelIsCappedInsteadOfStalling) {
  const UpgradeStep rule{1.f, 0.f, 0, {}};
  EXPECT_EQ(GrowthValue(0.f, rule, 2147483647), GrowthValue(0.f, rule, kMaxUpgradeLevel));
}

class UpgradeManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // An in-memory store keeps the tests away from saved progress.
    engine::Prefs::UseMemory();
    Trevik::ResetForTests();
    // A stored value out of range is reported once a process; these tests expect to see it.
    ResetStoredRangeWarnings();
  }
  void TearDown() override {
    EngineTest::TearDown();
    // Leave no remote curves behind for the next test.
    Trevik::ResetForTests();
  }
  // A Main scene root whose context finds what is made under it.
  RunContext* MakeScene() {
    scene = engine::GameObject::Create("Main");
    return scene->AddComponent<RunContext>();
  }
  engine::GameObject* scene = nullptr;
  // Takes sceneXUp and scenePower as they stand, so a test that needs other curves changes them
  // first. The object has no parent; tests that need the RunContext move it under scene and then
  // call Fill.
  UpgradeManager* Make() {
    auto* m = engine::GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
    m->xUpConfig = sceneXUp;
    m->hitWallConfigCost = scenePower;
    return m;
  }

  // The increments do not grow: the multiplier starts at 1 and gains 0.5 a level, its cost starts
  // at 30 and gains 10. The start level of 2 differs from the record's default of 5, so a mix-up
  // shows.
  XUpUpgradeConfig sceneXUp{2, 1.f, 30.f, {10.f, 0.f, 0, {}}, {0.5f, 0.f, 0, {}}};
  XPowerUpgradeConfig scenePower{5, 20.f, {4.f, 0.f, 0, {}}};
};

TEST_F(UpgradeManagerTest, EmptyRemoteKeysUseTheSceneCurves) {
  UpgradeManager* m = Make();
  // Level 3 is two additions above level 1.
  EXPECT_FLOAT_EQ(m->GetValueForXUpUpgrade(3), 1.f + 0.5f + 0.5f);
  EXPECT_FLOAT_EQ(m->GetCostForXUpUpgrade(3), 30.f + 10.f + 10.f);
  EXPECT_FLOAT_EQ(m->GetCostForPowerUpgrade(3), 20.f + 4.f + 4.f);
}

TEST_F(UpgradeManagerTest, RemoteCurvesKeepRecordDefaultsAndAreResolvedOnce) {
  // Both curves are JSON text inside a JSON string. A start of 2 and an increment of 1 give 2 + 1
  // + 1 = 4 at level 3.
  Trevik::LoadRemoteConfigText(R"({"xMpData": "{\"xUpStart\": 2, \"upgradeStep\": {\"defaultIncrease\": 1}}",
                                   "xPowerData": "{\"costStep\": {\"defaultIncrease\": 3, \"increaseStep\": 1, \"incEveryLevel\": 2, \"forceIncLevel\": [3]}}"})");
  UpgradeManager* m = Make();
  EXPECT_FLOAT_EQ(m->GetValueForXUpUpgrade(3), 4.f);
  // Absent members keep the record's own defaults, not the scene curve's.
  EXPECT_EQ(m->XMpConfig().startFromLevel, 5);
  // The remote text has no cost members, so 100 comes from the record's defaults; the scene curve
  // would give 30 + 4 x 10 = 70.
  EXPECT_FLOAT_EQ(m->GetCostForXUpUpgrade(5), 100.f);
  // 50, +3, +4 (level 3 listed, counter restarts), +4, +5 (two additions later).
  EXPECT_FLOAT_EQ(m->GetCostForPowerUpgrade(5), 50.f + 3.f + 4.f + 4.f + 5.f);

  // The curves are already settled, so the new start of 9 must not show and both results stay as
  // they were.
  Trevik::LoadRemoteConfigText(R"({"xMpData": "{\"xUpStart\": 9}"})");
  EXPECT_FLOAT_EQ(m->GetValueForXUpUpgrade(1), 2.f);
  EXPECT_FLOAT_EQ(m->GetCostForPowerUpgrade(5), 66.f);
}

TEST_F(UpgradeManagerTest, BrokenRemoteCurvesFallBackToTheSceneWithAWarning) {
  // The first text does not parse; the second does, but is an array and not an object.
  const char* kCases[] = {R"({"xMpData": "{not json"})", R"({"xMpData": "[1, 2]"})"};
  for (const char* doc : kCases) {
    SCOPED_TRACE(doc);
    // Drop earlier messages, so that the warning found belongs to this case.
    logs.clear();
    Trevik::LoadRemoteConfigText(doc);
    UpgradeManager* m = Make();
    EXPECT_FLOAT_EQ(m->GetValueForXUpUpgrade(2), 1.5f);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "using the scene curve"));
    // A manager keeps its curve, so each case needs a new one, and the old one goes first.
    engine::DestroyImmediate(m->gameObject());
  }
}

TEST_F(UpgradeManagerTest, DisplayedPowerLevelIsOffsetByTheXUpStartLevel) {
  sceneXUp.startFromLevel = 5;
  scenePower.startFromLevel = 1;  // not the one the display uses
  UpgradeManager* m = Make();
  // The shown level never drops below 1 while the stored level sits under the offset.
  for (auto [stored, shown] : {std::pair{1, 1}, std::pair{4, 1}, std::pair{5, 1}, std::pair{6, 2}, std::pair{12, 8}}) {
    // With an offset of 5 the shown level is stored - 5 + 1, but at least 1: 6 gives 2, 12 gives
    // 8, and 4 would give 0, so 1 is shown.
    Set(Keys::FitUpLevel0, stored);
    EXPECT_EQ(m->GetCurrentPowerLevel(), shown) << "stored " << stored;
    EXPECT_EQ(UpgradeManager::XPowerLevel(), stored) << "the stored level is left as it is";
  }
}

TEST_F(UpgradeManagerTest, LevelsAreReadFromTheStoreAtEachCall) {
  Make();
  // Nothing is stored yet, and a missing level reads as 1.
  EXPECT_EQ(UpgradeManager::XPowerLevel(), 1);
  EXPECT_EQ(UpgradeManager::XUpLevel(), 1);
  EXPECT_EQ(UpgradeManager::XUpBody(), 1);
  Set(Keys::FitUpLevel0, 4);
  Set(Keys::FitUpLevel2, 7);
  EXPECT_EQ(UpgradeManager::XPowerLevel(), 4);
  EXPECT_EQ(UpgradeManager::XUpLevel(), 7);

  // A negative level reads as 1 too, and the warning names the key and the value found.
  Set(Keys::FitUpLevel2, -2);
  EXPECT_EQ(UpgradeManager::XUpLevel(), 1);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "FitUpLevel2 = -2"));
}

TEST_F(UpgradeManagerTest, BodyPurchaseCountsOneMissionThenRaisesOnUpBody) {
  Trevik::LoadRemoteConfigText(R"({"missionTypes": "[13]"})");
  RunContext* run = MakeScene();
  auto* missions = engine::GameObject::Create("MissionManager", scene)->AddComponent<MissionManager>();
  Make()->gameObject()->GetTransform().SetParent(&scene->GetTransform());
  // Filled last, when both managers are already under the scene.
  run->Fill();
  missions->SetCurrentMissions({{MissionType::Upgrade, MissionDifficulty::Easy, 0, 5}});
  auto sub = UpgradeManager::OnUpBody.Subscribe(
      [] { engine::Trace::Emit("test_up_body", {{"body", UpgradeManager::XUpBody()}}); });
  // Capture starts after the setup, so calls lists what SetXUpBody causes, in order. The list
  // keeps growing through the test.
  engine::Trace::CaptureToMemory(true);
  auto calls = [] {
    std::vector<std::string> out;
    for (const auto& line : engine::Trace::Captured()) {
      // The +1 is a fixed mark for one event, not an amount read from it; the mission's
      // CurrentValue is checked for that.
      if (line.value("event", "") == "mission_progress") out.push_back(line.value("type", "") + "+1");
      if (line.value("event", "") == "test_up_body") out.push_back("OnUpBody:" + std::to_string(line.value("body", 0)));
    }
    return out;
  };

  // Values that do not exceed the current level of 1 are dropped without a mission step or an
  // event.
  for (int ignored : {1, 0, -4}) {
    SCOPED_TRACE(ignored);
    UpgradeManager::SetXUpBody(ignored);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(UpgradeManager::XUpBody(), 1);
  }
  // Going from 1 to 3 counts as one purchase. The subscriber already reads 3, so the level has to
  // be stored before the event is raised.
  UpgradeManager::SetXUpBody(3);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Upgrade+1", "OnUpBody:3"}));
  EXPECT_EQ(missions->CurrentMissions()[0].CurrentValue, 1);

  // The same level again is no purchase, so the list keeps its two entries.
  UpgradeManager::SetXUpBody(3);
  EXPECT_EQ(calls().size(), 2u);

  // Outside the Main scene (no context, no missions) the purchase still goes through.
  engine::DestroyImmediate(scene);
  ASSERT_EQ(RunContext::Current(), nullptr);
  UpgradeManager::SetXUpBody(4);
  EXPECT_EQ(calls().back(), "OnUpBody:4");
  EXPECT_EQ(UpgradeManager::XUpBody(), 4);
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges()) << "coins were spent on it: committed at once";
  // Switch the global capture off and empty it for later tests.
  engine::Trace::CaptureToMemory(false);
  engine::Trace::ClearCaptured();
}

TEST_F(UpgradeManagerTest, AnswersTheLevelRecordOfItsScene) {
  sceneXUp.upgradeStep = {0.1f, 0.f, 0, {}};
  RunContext* run = MakeScene();
  UpgradeManager* m = Make();
  m->gameObject()->GetTransform().SetParent(&scene->GetTransform());
  run->Fill();
  Frames(1);
  Set(Keys::FitUpLevel0, 30);
  Set(Keys::FitUpLevel2, 25);

  LevelData level(SequenceName::Walls, LevelType::Regular);
  level.SetPower(1.f);
  level.UpdateMaxWallHit();
  EXPECT_EQ(level.maxWallHit, 15);
  EXPECT_EQ(level.addToStartIndex, 10);
  EXPECT_NEAR(level.gemsXUP(), m->GetValueForXUpUpgrade(25), 1e-6f);
  // Stored level 25 is 24 additions of 0.1 above the start of 1, which makes 3.4.
  EXPECT_NEAR(level.gemsXUP(), 1.f + 24 * 0.1f, 1e-4f);

  // Destroy gets one frame to take effect before the context is checked.
  engine::Destroy(scene);
  Frames(1);
  EXPECT_EQ(RunContext::Current(), nullptr);
  EXPECT_FLOAT_EQ(level.gemsXUP(), 1.f) << "the scene gone, the payout is left unmultiplied";
}

TEST_F(UpgradeManagerTest, ASecondManagerLeavesTheFirstAnswering) {
  RunContext* run = MakeScene();
  UpgradeManager* first = Make();
  // The extra manager logs an error and does not replace the first, which goes on answering after
  // the extra one is destroyed.
  UpgradeManager* second = Make();
  first->gameObject()->GetTransform().SetParent(&scene->GetTransform());
  second->gameObject()->GetTransform().SetParent(&scene->GetTransform());
  run->Fill();
  EXPECT_EQ(UpgradeManager::Instance(), first);
  EXPECT_TRUE(Logged(engine::LogType::Error, "One or more instance of UpgradeManager"));
  ASSERT_EQ(run->upgrades, first) << "the context holds the manager the scene registered";
  engine::DestroyImmediate(second->gameObject());
  LevelData level(SequenceName::Walls, LevelType::Regular);
  // With no stored level the payout uses level 1, and level 0 on the other side gives the base
  // value as well.
  EXPECT_FLOAT_EQ(level.gemsXUP(), first->GetValueForXUpUpgrade(0));
}

TEST(ShippedUpgradeCurves, GrowWithTheLevelAndStartAffordable) {
  const SceneUpgradeCurves& c = ShippedUpgradeCurves();
  EXPECT_FLOAT_EQ(GrowthValue(c.xUpConfig.xUpStart, c.xUpConfig.upgradeStep, 1), 1.f);
  EXPECT_LE(c.xUpConfig.startCost, 100.f);
  EXPECT_LE(c.hitWallConfigCost.startCost, 100.f);
  // Starting from zero, the first pass also requires the level 1 multiplier and both starting
  // costs to be positive.
  float prev[3] = {0.f, 0.f, 0.f};
  for (int level = 1; level <= 60; ++level) {
    SCOPED_TRACE(level);
    const float now[3] = {GrowthValue(c.xUpConfig.xUpStart, c.xUpConfig.upgradeStep, level),
                          GrowthValue(c.xUpConfig.startCost, c.xUpConfig.costStep, level),
                          GrowthValue(c.hitWallConfigCost.startCost, c.hitWallConfigCost.costStep, level)};
    for (int k = 0; k < 3; ++k) EXPECT_GT(now[k], prev[k]);
    // Each level is compared with the one before it, so a single flat step on any of the three
    // curves fails.
    std::copy(now, now + 3, prev);
  }
}

}  // namespace
}  // namespace game
