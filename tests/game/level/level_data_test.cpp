/*
 * Drives the level record, LevelData, against real managers and checks what it stores, what it
 * publishes and what it asks of others. The fixture builds one scene with a hero, then listens to
 * the record's static events and to the engine trace. Power and rage arrive as fractions in
 * vectors, while state events are written into the trace, so they line up with the camera, mission
 * and hero calls they follow. Tests usually build their own record, drain the trace with Calls(),
 * make one change and compare the lines that appear. Power and rage are held as points from 0 to
 * 100 and published divided by 100.
 */
#include "game/level/level_data.h"

#include <string>
#include <vector>

#include "content/characters/hero_template.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/player_data/player_manager.h"
#include "game/progression/mission_manager.h"
#include "game/progression/upgrade_manager.h"
#include "tests/game/game_fixture.h"

namespace {

using game::LevelData;
using game::LevelDataState;
using game::SequenceName;

// A Main scene of the real managers the record talks to: the hero owner with a hero, the camera
// rig, the missions, the upgrades and the screens. What the record asks of them is read back from
// the trace, in order, with the record's own state events marked in the same stream.
class LevelDataTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::Trevik::LoadRemoteConfigText(R"({"missionTypes": "[6, 12, 3]"})");
    engine::World::Instance().BeginBuild();
    root = engine::GameObject::Create("Main");
    run = root->AddComponent<game::RunContext>();
    pc = engine::GameObject::Create("PlayerController", root)->AddComponent<game::PlayerController>();
    content::FillHeroAnimationTables(*pc);
    pc->_heroes = content::HeroCatalog();
    // A single step at 0.75 makes the nearest step the same for any bar value, which the
    // arm-wrestling finish line test depends on.
    pc->_armwrestlingSize = {{0.75f}};
    auto* rig = engine::GameObject::Create("GameCamera", root);
    auto* cam = rig->AddComponent<game::GameCameraController>();
    cam->mainCamera = engine::GameObject::Create("MainCamera", rig)->AddComponent<engine::Camera>();
    // Each finale view needs an entry in the rig's config list. The entries can stay empty because
    // the tests look at the view's name and not at where the camera ends up.
    for (auto view : {game::CameraPosTypes::FinishLineWalls, game::CameraPosTypes::FinishLineArmwrestling,
                      game::CameraPosTypes::FinishLineBonus, game::CameraPosTypes::FinishLineBoss})
      cam->_cameraConfigs.push_back({view, {}});
    missions = engine::GameObject::Create("MissionManager", root)->AddComponent<game::MissionManager>();
    engine::GameObject::Create("UpgradeManager", root)->AddComponent<game::UpgradeManager>();
    engine::World::Instance().EndBuild();
    Frames(1);
    // Two mission types are active so that a finish can be seen to count both, or to leave out the
    // one about not being hit.
    missions->SetCurrentMissions({{game::MissionType::CompleteLevels, game::MissionDifficulty::Easy, 0, 10},
                                  {game::MissionType::CompleteLevelWithoutHit, game::MissionDifficulty::Easy, 0, 10}});
    // Tests toggle the hero's rage and reach into its trail object, so a missing hero has to stop
    // the test here.
    ASSERT_TRUE(pc->GenerateCharacter());
    Frames(1);
    // The events are static, so these handlers hear whichever record a test builds. The handles
    // are kept in subs so the subscriptions last as long as the fixture.
    subs.push_back(LevelData::OnPowerProgressChanged.Subscribe([this](float p) { power.push_back(p); }));
    subs.push_back(LevelData::OnRageProgressChanged.Subscribe([this](float r) { rage.push_back(r); }));
    // Emitting the state into the trace, and not into a vector of its own, is what lets a test
    // check that the manager calls come before the state event.
    subs.push_back(LevelData::OnLevelStateChanged.Subscribe(
        [](LevelDataState s) { engine::Trace::Emit("test_state", {{"state", game::Name(s)}}); }));
    // Building the scene and the hero may have traced lines of their own. They are dropped so the
    // first Calls() starts from nothing.
    engine::Trace::ClearCaptured();
  }

  // What reached the managers since the last call, then the state events, in order.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    // Trace lines of other kinds are passed over, so new trace events elsewhere do not disturb the
    // expected lists. The kept ones stay in the order they were emitted.
    for (const auto& line : engine::Trace::Captured()) {
      const std::string event = line.value("event", "");
      if (event == "camera") out.push_back("Camera:" + line.value("view", ""));
      if (event == "mission_progress") out.push_back("Mission:" + line.value("type", ""));
      if (event == "hero_state") out.push_back("Hero:" + line.value("state", ""));
      if (event == "hero_rage") out.push_back(std::string("Rage:") + (line.value("on", false) ? "1" : "0"));
      if (event == "test_state") out.push_back("State:" + line.value("state", ""));
    }
    // Reading also drains the trace, so a bare Calls() serves as a reset before the step under
    // test.
    engine::Trace::ClearCaptured();
    return out;
  }
  bool Raging() const { return pc->IsRageActive(); }
  // Switches the hero's rage directly, past the record, and discards the trace so the switch does
  // not show up as something the record did.
  void SetRaging(bool on) {
    pc->ActivateRage(on);
    Calls();
  }

  engine::GameObject* root = nullptr;
  game::RunContext* run = nullptr;
  game::PlayerController* pc = nullptr;
  game::MissionManager* missions = nullptr;
  std::vector<float> power;
  std::vector<float> rage;
  std::vector<engine::Subscription> subs;
};

TEST_F(LevelDataTest, FreshRecordDependsOnTheFinale) {
  // The wall count has to be in the config before the record is read. Without this key a record
  // reports 15 walls, as the dump test of the level manager shows.
  game::Trevik::LoadRemoteConfigText(R"({"maxFinishWallsCount": 12})");
  LevelData walls(SequenceName::Walls, game::LevelType::Regular);
  EXPECT_FLOAT_EQ(walls.PowerProgress(), 0.3f);
  EXPECT_EQ(walls.MaxWallsSpawn, 12);
  EXPECT_EQ(walls.LevelState(), LevelDataState::None);
  EXPECT_EQ(walls.LevelType, game::LevelType::Regular);

  LevelData bonus(SequenceName::Bonus, game::LevelType::Bonus);
  EXPECT_FLOAT_EQ(bonus.PowerProgress(), 1.f);
  bonus.SetLevelState(LevelDataState::Started);
  // On a bonus level the bar starts full and a zero counts as a loss: neither call moves the bar
  // or raises an event.
  bonus.AddPower(-40.f);
  bonus.AddPower(0.f);
  EXPECT_FLOAT_EQ(bonus.PowerProgress(), 1.f);
  EXPECT_TRUE(power.empty()) << "losses on a bonus level are ignored without an event";
  // A gain is still handled on a bonus level: 100 + 5 clamps to 100, and the single event carries
  // 1.0.
  bonus.AddPower(5.f);
  EXPECT_EQ(power, std::vector<float>{1.f});
}

TEST_F(LevelDataTest, AddPowerRules) {
  struct Case {
    const char* name;
    LevelDataState state;
    bool raging;
    float start;
    float add;
    float expectPower;
    bool expectEvent;
  };
  // Losses and zeros are swallowed when the hero rages and the state is Started, both together.
  // Raging past the finish line, 30 - 10 gives 20 as usual. Outside that case an event is raised
  // even if the value stays put, as with 100 + 5 or 30 + 0.
  const Case kCases[] = {
      {"gain", LevelDataState::Started, false, 30.f, 20.f, 50.f, true},
      {"loss", LevelDataState::Started, false, 30.f, -10.f, 20.f, true},
      {"loss while raging in Started", LevelDataState::Started, true, 30.f, -10.f, 30.f, false},
      {"zero while raging in Started", LevelDataState::Started, true, 30.f, 0.f, 30.f, false},
      {"gain while raging", LevelDataState::Started, true, 30.f, 10.f, 40.f, true},
      {"loss while raging after the finish line", LevelDataState::FinishLine, true, 30.f, -10.f, 20.f, true},
      {"loss below zero clamps", LevelDataState::Started, false, 5.f, -50.f, 0.f, true},
      {"gain at full power still raises", LevelDataState::Started, false, 100.f, 5.f, 100.f, true},
      {"zero outside rage raises", LevelDataState::NotStarted, false, 30.f, 0.f, 30.f, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LevelData d(SequenceName::Walls, game::LevelType::Regular);
    d.SetLevelState(c.state);
    // Written straight to the field, which sets the starting points without going through
    // AddPower's rules.
    d.CurrentPower = c.start;
    SetRaging(c.raging);
    // Anything the preparation raised is forgotten, so the size check below counts events from the
    // one AddPower call.
    power.clear();
    d.AddPower(c.add);
    EXPECT_FLOAT_EQ(d.CurrentPower, c.expectPower);
    if (c.expectEvent) {
      ASSERT_EQ(power.size(), 1u);
      EXPECT_FLOAT_EQ(power[0], c.expectPower / 100.f);
    } else {
      EXPECT_TRUE(power.empty());
    }
  }
}

TEST_F(LevelDataTest, SetPowerAndSetRageClampFractions) {
  LevelData d(SequenceName::Walls, game::LevelType::Regular);
  // SetPower takes a fraction, unlike AddPower, which takes points. 1.7 is held to 1 and -0.2 to
  // 0, and both still raise an event.
  d.SetPower(1.7f);
  d.SetPower(-0.2f);
  d.SetPower(0.42f);
  ASSERT_EQ(power.size(), 3u);
  EXPECT_FLOAT_EQ(power[0], 1.f);
  EXPECT_FLOAT_EQ(power[1], 0.f);
  EXPECT_NEAR(power[2], 0.42f, 1e-6f);
  d.SetRageValue(2.f);
  d.SetRageValue(0.25f);
  EXPECT_EQ(rage, (std::vector<float>{1.f, 0.25f}));
}

TEST_F(LevelDataTest, RageFillStartsTheHerosRageOnce) {
  LevelData d(SequenceName::Walls, game::LevelType::Regular);
  d.SetLevelState(LevelDataState::Started);
  Calls();
  // 60 + 30 leaves the bar at 90 of 100, so the hero must not be asked to rage yet, though both
  // steps are published.
  d.AddRage(60.f);
  d.AddRage(30.f);
  EXPECT_TRUE(Calls().empty()) << "the bar is not full yet";
  EXPECT_FALSE(Raging());
  d.AddRage(25.f);  // 115 clamps to 100 and fills the bar
  EXPECT_EQ(Calls(), std::vector<std::string>{"Rage:1"});
  EXPECT_TRUE(Raging());
  ASSERT_EQ(rage.size(), 3u);
  EXPECT_FLOAT_EQ(rage[0], 0.6f);
  EXPECT_FLOAT_EQ(rage[1], 0.9f);
  // The event goes out after the rage has begun, so its value is compared with the record's
  // progress at that point and not with a fixed 1.
  EXPECT_FLOAT_EQ(rage[2], d.RageProgress()) << "read after the rage started";

  d.AddRage(50.f);  // ignored during the rage
  EXPECT_EQ(rage.size(), 3u);
  EXPECT_TRUE(Calls().empty());

  // The rage has to end first, because rage points are ignored while it lasts. After that the
  // large loss stops at 0.
  SetRaging(false);
  d.AddRage(-200.f);
  EXPECT_FLOAT_EQ(d.CurrentRage, 0.f);
}

TEST_F(LevelDataTest, StateSideEffects) {
  struct Case {
    SequenceName finish;
    LevelDataState state;
    std::vector<std::string> expect;  // calls, then the state event
  };
  // Manager calls come before the state event in each row. Walls turns the camera at the finish
  // line itself; the other three finales leave it alone there and turn it when their own state
  // begins. Finishing without kills counts both missions before the hero dances.
  const Case kCases[] = {
      {SequenceName::Walls, LevelDataState::NotStarted, {"State:NotStarted"}},
      {SequenceName::Walls, LevelDataState::Started, {"State:Started"}},
      {SequenceName::Walls, LevelDataState::FinishLine, {"Camera:FinishLineWalls", "State:FinishLine"}},
      {SequenceName::Armwrestling, LevelDataState::FinishLine, {"State:FinishLine"}},
      {SequenceName::Bonus, LevelDataState::FinishLine, {"State:FinishLine"}},
      {SequenceName::BossFight, LevelDataState::FinishLine, {"State:FinishLine"}},
      {SequenceName::Armwrestling,
       LevelDataState::ArmwrestlingTable,
       {"Camera:FinishLineArmwrestling", "State:ArmwrestlingTable"}},
      {SequenceName::Bonus, LevelDataState::BonusStart, {"Camera:FinishLineBonus", "State:BonusStart"}},
      {SequenceName::BossFight, LevelDataState::BossStart, {"Camera:FinishLineBoss", "State:BossStart"}},
      {SequenceName::Walls,
       LevelDataState::Finished,
       {"Mission:CompleteLevels", "Mission:CompleteLevelWithoutHit", "Hero:FinalDance", "State:Finished"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(game::Name(c.finish)) + " -> " + std::string(game::Name(c.state)));
    LevelData d(c.finish, game::LevelType::Regular);
    // Drains whatever building the record traced, so the list below belongs to the state change
    // alone.
    Calls();
    d.SetLevelState(c.state);
    EXPECT_EQ(Calls(), c.expect);
    d.SetLevelState(c.state);
    EXPECT_TRUE(Calls().empty()) << "setting the current state again is a no-op";
  }
}

TEST_F(LevelDataTest, NotStartedPutsTheHerosTrailOut) {
  engine::GameObject* trail = pc->CurrentCharacter()->trailRoot;
  ASSERT_NE(trail, nullptr);
  // Lit first, so that finding it out afterwards proves the state change did it.
  trail->SetActive(true);
  LevelData d(SequenceName::Walls, game::LevelType::Regular);
  d.SetLevelState(LevelDataState::NotStarted);
  EXPECT_FALSE(trail->ActiveSelf());
}

TEST_F(LevelDataTest, ArmwrestlingFinishLineSnapsTheBarToTheNearestStep) {
  LevelData d(SequenceName::Armwrestling, game::LevelType::Regular);
  d.SetLevelState(LevelDataState::Started);
  // The bar stands at the starting 30 points, and the nearest configured step is 0.75, so it jumps
  // up to 75. One event is expected for the jump.
  d.ChangeLevelState(LevelDataState::FinishLine);
  EXPECT_FLOAT_EQ(d.PowerProgress(), 0.75f);
  EXPECT_EQ(power, std::vector<float>{0.75f});
}

TEST_F(LevelDataTest, FinishWithKillsCountsOnlyTheCompletedLevel) {
  LevelData d(SequenceName::Walls, game::LevelType::Regular);
  std::vector<int> kills;
  auto sub = LevelData::OnGameKillsChanged.Subscribe([&](int k) { kills.push_back(k); });
  // The event carries the running total and not the amount added: 1, then 1 + 2 = 3.
  d.AddKills(1);
  d.AddKills(2);
  EXPECT_EQ(kills, (std::vector<int>{1, 3}));
  Calls();
  // With kills on the record the mission about not being hit gets no progress, unlike the Finished
  // row in StateSideEffects.
  d.FinishWallLevel();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Mission:CompleteLevels", "Hero:FinalDance", "State:Finished"}));
  // The record is already Finished, so a second finish changes nothing and the mission is not
  // counted twice.
  d.FinishLevel();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(LevelDataTest, AbsentManagersAreSkipped) {
  engine::Destroy(root);
  // The destroyed scene is given a frame to go away; the check below makes sure no context is left
  // before the record is used.
  Frames(1);
  ASSERT_EQ(game::RunContext::Current(), nullptr);
  LevelData d(SequenceName::Walls, game::LevelType::Regular);
  d.SetLevelState(LevelDataState::NotStarted);
  d.SetLevelState(LevelDataState::Started);
  d.AddPower(-10.f);  // nobody says the hero rages: the loss counts
  EXPECT_FLOAT_EQ(d.CurrentPower, 20.f);
  // 150 clamps to 100, and with no hero to start raging the bar simply stays full.
  d.AddRage(150.f);
  EXPECT_FLOAT_EQ(d.RageProgress(), 1.f);
  d.SetLevelState(LevelDataState::FinishLine);
  // The reach depends on the upgrade levels, so without their manager the record logs a warning
  // and leaves the hit count at 0.
  d.UpdateMaxWallHit();
  EXPECT_EQ(d.maxWallHit, 0);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "no UpgradeManager"));
  d.FinishLevel();
  EXPECT_EQ(d.LevelState(), LevelDataState::Finished);
  // With no upgrade values to look up, the payout multiplier is 1.
  EXPECT_FLOAT_EQ(d.gemsXUP(), 1.f);
}

TEST_F(LevelDataTest, UpdateMaxWallHitReach) {
  struct Case {
    const char* name;
    int xPower;
    int xUp;
    float power;  // CurrentPower
    int maxWallsSpawn;
    int expectHit;
    int expectShift;
  };
  // The reach is the power fraction times the power upgrade, rounded up, at least 1 and at most
  // the x-up level. 55 points of 10 give 5.5, so 6; 30 points give exactly 3 and must not be
  // pushed to 4 by rounding error. With upgrades 30 and 25 at full power the reach is 25, but 15
  // walls stand: the hit is 15 and the other 10 become the shift.
  const Case kCases[] = {
      {"power 0.55 of 10, cap 20", 10, 20, 55.f, 15, 6, 0},
      {"full power beyond the spawned walls", 30, 25, 100.f, 15, 15, 10},
      {"zero power still reaches one wall", 10, 20, 0.f, 15, 1, 0},
      {"the lowest power upgrade reaches one wall", 1, 20, 0.f, 15, 1, 0},
      {"x-up level caps the reach", 10, 4, 100.f, 15, 4, 0},
      {"0.3 of 10 is exactly 3", 10, 20, 30.f, 15, 3, 0},
      {"exactly the spawned walls", 15, 30, 100.f, 15, 15, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The stored upgrade levels: the first sets how far full power reaches, the second caps that
    // reach.
    engine::Prefs::SetInt("FitUpLevel0", c.xPower);
    engine::Prefs::SetInt("FitUpLevel2", c.xUp);
    LevelData d(SequenceName::Walls, game::LevelType::Regular);
    d.CurrentPower = c.power;
    d.MaxWallsSpawn = c.maxWallsSpawn;
    std::vector<int> shifts;
    auto sub = LevelData::OnFinishWallsUpdateIndex.Subscribe([&](int s) { shifts.push_back(s); });
    d.UpdateMaxWallHit();
    EXPECT_EQ(d.maxWallHit, c.expectHit);
    EXPECT_EQ(d.maxWallLeft, c.expectHit);
    EXPECT_EQ(d.addToStartIndex, c.expectShift);
    // The shift is announced when there is one; a reach within the spawned walls raises no event.
    if (c.expectShift > 0) {
      EXPECT_EQ(shifts, std::vector<int>{c.expectShift});
    } else {
      EXPECT_TRUE(shifts.empty());
    }
    // The payout multiplier is the x-up value of the last wall reached, counted from the shift.
    EXPECT_FLOAT_EQ(d.gemsXUP(), run->upgrades->GetValueForXUpUpgrade(c.expectHit + c.expectShift));
  }
}

TEST_F(LevelDataTest, GemsAndKeysAreCountedAndPublished) {
  engine::GameObject::Create("PlayerManager")->AddComponent<game::PlayerManager>();
  LevelData d(SequenceName::Walls, game::LevelType::Regular);
  std::vector<int> gems, keys;
  auto g = LevelData::OnGameCoinsChanged.Subscribe([&](int n) { gems.push_back(n); });
  auto k = LevelData::OnGameKeysChanged.Subscribe([&](int n) { keys.push_back(n); });
  d.AddGems(3);
  d.AddGems(2);
  EXPECT_EQ(gems, (std::vector<int>{3, 5}));
  // The fourth key leaves the total at 3 but still raises the event, so listeners must cope with a
  // repeated value.
  for (int i = 0; i < 4; ++i) d.AddKeys(1);
  EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 3})) << "the stored total stops at three";
  EXPECT_EQ(engine::Prefs::GetInt("keysAmount"), 3);
}

TEST_F(LevelDataTest, RageTimerFollowsTheRemoteConfigAtEachRead) {
  LevelData d(SequenceName::Walls, game::LevelType::Regular);
  EXPECT_FLOAT_EQ(d.RageTimer(), 5.f);
  // The config changes after the record was built, so a timer value copied at construction would
  // fail the second check.
  game::Trevik::LoadRemoteConfigText(R"({"rushTime": 7.5})");
  EXPECT_FLOAT_EQ(d.RageTimer(), 7.5f);
}

}  // namespace
