/*
 * Runs the level manager through whole loads, frame by frame, and checks what it builds and in
 * which order. A load picks an entry for the stored player level, creates a track generator, waits
 * for the track, makes a fresh level record and then reports the level as loaded. Tests fill a
 * small scene with Build(), step frames with UntilLoaded() and read the result from the manager,
 * its events and the trace. Remote config and the player level have to be set before the load that
 * should use them.
 */
#include "game/level/level_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "content/characters/hero_template.h"
#include "engine/scene/world.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "game/core/run_context.h"
#include "game/player_data/player_manager.h"
#include "game/progression/preset_manager.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

using level_testing::GeneratorPrefab;

class LevelManagerTest : public level_testing::LevelTest {
 protected:
  // Two worlds of three levels; the second world holds each finale once.
  static std::vector<LevelFlowWorldData> Table() {
    // The last number of an entry is the track layout to use. The generators built here have four
    // layouts, 0 to 3, so indexes must stay in that range.
    return {{{{LevelType::Predefined, SequenceName::Walls, 0},
              {LevelType::Regular, SequenceName::Armwrestling, 1},
              {LevelType::Jumper, SequenceName::Walls, 2}}},
            {{{LevelType::Bonus, SequenceName::Bonus, 3},
              {LevelType::Regular, SequenceName::BossFight, 1},
              {LevelType::Gate, SequenceName::Walls, 2}}}};
  }

  LevelManager* Build(std::vector<FlowType> flows = {FlowType::Flow2, FlowType::Flow7, FlowType::Test}) {
    engine::World::Instance().BeginBuild();
    auto* root = engine::GameObject::Create("Main");
    lm = engine::GameObject::Create("LevelManager", root)->AddComponent<LevelManager>();
    // The template is named after its flow type, so a test can tell from the name which flow was
    // chosen. The lists are filled before EndBuild because the manager goes through them when it
    // wakes.
    for (FlowType f : flows) lm->_generatorData.push_back({f, GeneratorPrefab(std::string(FlowTypeText(f)))});
    lm->_worldDataFlow = Table();
    engine::World::Instance().EndBuild();
    return lm;
  }

  // Frames until the next level_loaded line; the frame count it took, or -1.
  int UntilLoaded(int limit = 60) {
    // Compares against the number of lines already traced, so earlier loads do not count. Call it
    // after starting a load and before stepping past its end, or the line it waits for is already
    // in the starting count.
    const std::size_t before = Traced("level_loaded").size();
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (Traced("level_loaded").size() > before) return i;
    }
    return -1;
  }

  void Config(const std::string& json) { Trevik::LoadRemoteConfigText(json); }

  LevelManager* lm = nullptr;
};

TEST_F(LevelManagerTest, FirstLoadBuildsTrackThenRecordThenReportsLoaded) {
  int loadedSubs = 0;
  // Subscribed ahead of Build() so the first load cannot be missed.
  auto sub = LevelManager::OnLevelLoaded.Subscribe([&] { ++loadedSubs; });
  Build();
  EXPECT_EQ(lm->_generatorData.size(), 2u) << "the test flow is dropped when the manager wakes";
  EXPECT_EQ(engine::Time::TargetFrameRate(), 60);

  int readyFrame = -1, spawnedFrame = -1, loadedFrame = -1;
  // Notes the first frame at which the track is fully built, the manager says it is ready, and the
  // load is reported. The loop ends with the report, or after 60 frames with the checks below
  // failing.
  for (int f = 1; f <= 60 && loadedFrame < 0; ++f) {
    Frames(1);
    engine::TrackGenerator* g = lm->CurrentGenerator();
    ASSERT_NE(g, nullptr);
    if (readyFrame < 0 && g->Ready() && g->GenerationProgress() >= 1.f) readyFrame = f;
    if (spawnedFrame < 0 && lm->IsGeneratorReady()) spawnedFrame = f;
    if (loadedSubs > 0) loadedFrame = f;
    if (readyFrame < 0) {
      EXPECT_FALSE(lm->IsGeneratorReady()) << "frame " << f;
    }
  }
  ASSERT_GT(readyFrame, 0);
  EXPECT_GE(spawnedFrame, readyFrame) << "the start tap waits for the full build";
  // The manager is ready one frame before it reports the level as loaded.
  EXPECT_EQ(loadedFrame, spawnedFrame + 1);
  EXPECT_EQ(loadedSubs, 1);

  LevelData* d = lm->CurrentLevelData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->LevelState(), LevelDataState::NotStarted);
  EXPECT_EQ(d->FinishType, SequenceName::Walls);
  EXPECT_EQ(d->LevelType, LevelType::Predefined);
  EXPECT_FLOAT_EQ(d->CurrentPower, 30.f);

  const auto states = Traced("level_state");
  // A single state line shows that the new record enters NotStarted once and no other state during
  // the load.
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0]["state"], "NotStarted");
  const auto loaded = Traced("level_loaded");
  ASSERT_EQ(loaded.size(), 1u);
  // The traced level counts from 1, as the player sees it, while the world and the entry count
  // from 0.
  EXPECT_EQ(loaded[0]["level"], 1);
  EXPECT_EQ(loaded[0]["world"], 0);
  EXPECT_EQ(loaded[0]["worldLevel"], 0);
  EXPECT_EQ(loaded[0]["finishType"], "Walls");
  EXPECT_EQ(loaded[0]["levelType"], "Predefined");
  EXPECT_EQ(loaded[0]["levelIndex"], 0);
}

TEST_F(LevelManagerTest, StoredLevelPicksEntryLayoutAndPower) {
  struct Case {
    int level;
    int layout;
    SequenceName finish;
    float power;
    int world;
    int worldLevel;
  };
  // With three levels per world, level 4 gives 3 = 1 * 3 + 0: world 1, entry 0, the bonus level on
  // layout 3, which starts at full power. Level 23 gives 22 = 7 * 3 + 1: world 7 is past the
  // table, so entry 1 of the last world is played, yet the reported world stays 7.
  const Case kCases[] = {
      {2, 1, SequenceName::Armwrestling, 30.f, 0, 1},
      {4, 3, SequenceName::Bonus, 100.f, 1, 0},
      {6, 2, SequenceName::Walls, 30.f, 1, 2},
      {3 * 7 + 2, 1, SequenceName::BossFight, 30.f, 7, 1},  // past the table: the last world again
  };
  Config(R"({"levelsPerWorld":3})");
  Build();
  ASSERT_GT(UntilLoaded(), 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    // The stored level is changed first, because the load started on the next line picks its entry
    // from it.
    PlayerManager::SetPlayerLevel(c.level);
    lm->GenerateNextLevel();
    ASSERT_GT(UntilLoaded(), 0);
    EXPECT_EQ(lm->CurrentGenerator()->CurrentLayout(), c.layout);
    EXPECT_EQ(lm->CurrentLevelData()->FinishType, c.finish);
    EXPECT_FLOAT_EQ(lm->CurrentLevelData()->CurrentPower, c.power);
    // The argument chooses the counting: false gives the world from 0, true gives the level within
    // the world from 1.
    EXPECT_EQ(lm->GetCurrentWorld(false), c.world);
    EXPECT_EQ(lm->GetCurrentWorldLevel(true), c.worldLevel + 1);
    EXPECT_EQ(Traced("level_loaded").back()["levelIndex"], c.layout);
  }
}

TEST_F(LevelManagerTest, ConfigWorldDataReplacesTableOnceAndBadTextKeepsBuiltIn) {
  // The table is a JSON text inside a JSON string, hence the double escaping. It holds one world
  // with one level, so whatever the stored level is, this entry is played.
  Config(R"({"worldData":"[{\"worldData\":[{\"type\":3,\"finishType\":3,\"levelIndex\":2}]}]"})");
  Build();
  ASSERT_GT(UntilLoaded(), 0);
  EXPECT_EQ(lm->CurrentLevelData()->FinishType, SequenceName::BossFight);
  EXPECT_EQ(lm->CurrentGenerator()->CurrentLayout(), 2);
  // Cached for the life of the scene.
  Config("");
  // The config is now empty, yet the entry from the earlier text is still returned.
  EXPECT_EQ(lm->CurrentLevelFlowValue().finishType, SequenceName::BossFight);
  EXPECT_TRUE(logs.empty());

  // A table is kept as long as its scene lives, so the broken text needs a new scene to be read at
  // all.
  engine::Engine::Instance().ResetForTests();
  Config(R"({"worldData":"[{\"worldData\":[{\"type\":3,"})");
  Build();
  ASSERT_GT(UntilLoaded(), 0);
  // Predefined is the type of the first built-in entry, which tells the built-in table from the
  // one in the config.
  EXPECT_EQ(lm->CurrentLevelData()->LevelType, LevelType::Predefined);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "playing the built-in world table"));
}

TEST_F(LevelManagerTest, ChunkFlowTypePicksTemplateWithFallbacks) {
  struct Case {
    const char* config;
    std::vector<FlowType> flows;
    const char* templateName;
  };
  // An empty config picks Flow2 although Flow1 is listed first, so the default is a type and not a
  // position. An unknown 12 asks for Flow7, and without one the first entry is taken. For 8 the
  // test flow was removed at wake-up, which leaves Flow4.
  const std::vector<Case> kCases = {
      {"{}", {FlowType::Flow1, FlowType::Flow2}, "Flow2"},
      {R"({"chunkFlowType":12})", {FlowType::Flow2, FlowType::Flow7}, "Flow7"},
      {R"({"chunkFlowType":12})", {FlowType::Flow3, FlowType::Flow2}, "Flow3"},
      {R"({"chunkFlowType":8})", {FlowType::Test, FlowType::Flow4}, "Flow4"},  // the test flow is gone
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.config);
    engine::Engine::Instance().ResetForTests();
    Config(c.config);
    Build(c.flows);
    // The generator exists after one frame, and its template is known without waiting for the
    // track.
    Frames(1);
    ASSERT_NE(lm->CurrentGenerator(), nullptr);
    EXPECT_EQ(lm->CurrentGenerator()->Template().name, c.templateName);
  }
}

TEST_F(LevelManagerTest, NextLevelRunsCallbackBeforeLoadedAndReplacesEverything) {
  Build();
  ASSERT_GT(UntilLoaded(), 0);
  engine::TrackGenerator* oldGen = lm->CurrentGenerator();
  const LevelData* oldData = lm->CurrentLevelData();
  std::vector<std::string> order;
  // The three notes go into one list, so their order relative to each other is what gets checked.
  auto refresh = LevelManager::OnGeneratorRefresh.Subscribe([&] { order.push_back("refresh"); });
  auto loaded = LevelManager::OnLevelLoaded.Subscribe([&] { order.push_back("loaded"); });

  PlayerManager::SetPlayerLevel(2);
  lm->GenerateNextLevel([&] { order.push_back("callback"); });
  EXPECT_FALSE(lm->IsGeneratorReady());
  // The old generator can still be asked here, straight after the call. Once the load has run, its
  // pointer serves for comparison alone.
  EXPECT_FALSE(oldGen->Ready()) << "the old track is cleared at once";
  ASSERT_GT(UntilLoaded(), 0);

  EXPECT_EQ(order, (std::vector<std::string>{"refresh", "callback", "loaded"}));
  EXPECT_NE(lm->CurrentGenerator(), oldGen);
  EXPECT_NE(lm->CurrentLevelData(), oldData);
  EXPECT_EQ(lm->CurrentLevelData()->FinishType, SequenceName::Armwrestling);
  EXPECT_TRUE(lm->IsGeneratorReady());
  // One generator under the manager means the old track was removed and not merely hidden.
  EXPECT_EQ(lm->gameObject()->GetComponentsInChildren<engine::TrackGenerator>().size(), 1u);
}

TEST_F(LevelManagerTest, SecondNextLevelDuringLoadStartsOver) {
  Build();
  ASSERT_GT(UntilLoaded(), 0);
  int first = 0, second = 0;
  lm->GenerateNextLevel([&] { ++first; });
  Frames(4);  // well inside the load: the new track is being built
  PlayerManager::SetPlayerLevel(3);
  // The second request abandons the load in progress, including its callback, and starts again
  // with the level stored just before.
  lm->GenerateNextLevel([&] { ++second; });
  ASSERT_GT(UntilLoaded(), 0);
  // Extra frames give an abandoned load the chance to show itself, were it still running.
  Frames(30);

  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // One line from the first level and one from the restarted load; the interrupted one never
  // reports.
  EXPECT_EQ(Traced("level_loaded").size(), 2u);
  EXPECT_EQ(lm->CurrentLevelData()->LevelType, LevelType::Jumper);
  EXPECT_EQ(lm->gameObject()->GetComponentsInChildren<engine::TrackGenerator>().size(), 1u);
}

TEST_F(LevelManagerTest, FinaleSequenceSwitchAndMissingName) {
  Build();
  ASSERT_GT(UntilLoaded(), 0);
  engine::TrackGenerator* g = lm->CurrentGenerator();
  const int before = g->CurrentSequence();

  // A missing name must leave the track where it is, without jumping to some other sequence.
  lm->ChangeGeneratorSequence(SequenceName::Bonus);  // this layout has no "Bonus" sequence
  EXPECT_EQ(g->CurrentSequence(), before);

  lm->ChangeGeneratorSequence(SequenceName::Armwrestling);
  // The layout lists Start, Run, Finish, Walls and Armwrestling, so this finale has index 4 and
  // Walls has 3.
  EXPECT_EQ(g->CurrentSequence(), 4);
  EXPECT_TRUE(g->Sequences()[4].enabled);
  EXPECT_FALSE(g->Sequences()[3].enabled) << "the other finales stay off";

  // The finish line asks again when it starts: the finale already laid is not laid a second time.
  for (int i = 0; i < 60 && !g->Finished(); ++i) Frames(1);
  ASSERT_TRUE(g->Finished());
  // The count of built pieces is taken before the repeated request, so a finale laid twice would
  // show as a higher number.
  const int built = g->BuiltCount();
  lm->ChangeGeneratorSequence(SequenceName::Armwrestling);
  Frames(5);
  EXPECT_TRUE(g->Finished());
  EXPECT_EQ(g->BuiltCount(), built);
  // One switch has been traced so far: neither the missing name nor the repeated request added a
  // line.
  EXPECT_EQ(Traced("track_sequence").size(), 1u);

  // The next level's track is a new one, at the same generation count: it is switched afresh.
  const engine::ObjectRef<engine::TrackGenerator> old(g);
  lm->GenerateNextLevel();
  ASSERT_GT(UntilLoaded(), 0);
  engine::TrackGenerator* next = lm->CurrentGenerator();
  // The reference empties when its object is destroyed, so this confirms the old track is gone
  // before the new one is switched.
  ASSERT_FALSE(old);
  ASSERT_NE(next, nullptr);
  // Asking for the same finale again must work here: having switched the old track must not count
  // for the new one.
  lm->ChangeGeneratorSequence(SequenceName::Armwrestling);
  EXPECT_EQ(next->CurrentSequence(), 4);
  EXPECT_EQ(Traced("track_sequence").size(), 2u);
}

TEST_F(LevelManagerTest, LoadsAskThePresetAndTheHeroOfTheirSceneInOrder) {
  Build();
  // The scene's other managers, and its context filled again now that they are there.
  engine::World::Instance().BeginBuild();
  // The other managers go under the same root as the level manager. No frame has been stepped
  // since Build(), so the first load already finds them.
  engine::GameObject* root = lm->gameObject()->GetTransform().Parent()->gameObject();
  auto* presets = engine::GameObject::Create("PresetManager", root)->AddComponent<PresetManager>();
  presets->_presetColors = {{{0.1f, 0.f, 0.f, 1.f}, {0.f, 0.1f, 0.f, 1.f}, {0.f, 0.f, 0.1f, 1.f}},
                            {{0.2f, 0.f, 0.f, 1.f}, {0.f, 0.2f, 0.f, 1.f}, {0.f, 0.f, 0.2f, 1.f}}};
  auto* pc = engine::GameObject::Create("PlayerController", root)->AddComponent<PlayerController>();
  content::FillHeroAnimationTables(*pc);
  pc->_heroes = content::HeroCatalog();
  root->AddComponent<RunContext>();
  engine::World::Instance().EndBuild();
  // Keeps the lines that mark the steps of a load and drains the trace, so each call describes one
  // load.
  auto order = [this] {
    std::vector<std::string> out;
    for (const auto& line : engine::Trace::Captured()) {
      const std::string event = line.value("event", "");
      if (event == "preset" || event == "hero_spawned" || event == "level_loaded") out.push_back(event);
      if (event == "level_state") out.push_back(line.value("state", ""));
    }
    engine::Trace::ClearCaptured();
    return out;
  };
  ASSERT_GT(UntilLoaded(), 0);
  // The hero is made once the new record is NotStarted, so it reads the level it will run.
  EXPECT_EQ(order(), (std::vector<std::string>{"preset", "NotStarted", "hero_spawned", "level_loaded"}));
  // Held as a reference and not a plain pointer, so that the hero's destruction can be seen after
  // the next load.
  engine::ObjectRef<PlayersCharacter> first = pc->CurrentCharacter();
  ASSERT_TRUE(first);
  EXPECT_TRUE(lm->IsPlayerSpawned());

  lm->GenerateNextLevel();
  // The player controller lets go of the hero within the call itself; that the object is destroyed
  // too is checked once the load is over.
  EXPECT_EQ(pc->CurrentCharacter(), nullptr) << "the old level's hero goes as the track is cleared";
  ASSERT_GT(UntilLoaded(), 0);
  EXPECT_FALSE(first) << "and it is destroyed";
  EXPECT_EQ(order(), (std::vector<std::string>{"preset", "NotStarted", "hero_spawned", "level_loaded"}));
  EXPECT_NE(pc->CurrentCharacter(), nullptr);
  EXPECT_TRUE(lm->IsGeneratorReady());
}

TEST_F(LevelManagerTest, EditorFinishCycles) {
  Build();
  std::vector<SequenceName> seen = {lm->EditorFinish()};
  // Five changes make a full lap, with None as one of the stops, and end on the finish it started
  // from.
  for (int i = 0; i < 5; ++i) {
    lm->ChangeEditorFinish();
    seen.push_back(lm->EditorFinish());
  }
  EXPECT_EQ(seen, (std::vector<SequenceName>{SequenceName::Armwrestling, SequenceName::Bonus, SequenceName::BossFight,
                                             SequenceName::None, SequenceName::Walls, SequenceName::Armwrestling}));
}

TEST_F(LevelManagerTest, DumpHasTheRecordFields) {
  Build();
  // There is no record until a load has made one, and the dump is then a JSON null.
  EXPECT_TRUE(lm->DumpLevelData().is_null());
  ASSERT_GT(UntilLoaded(), 0);
  const nlohmann::json d = lm->DumpLevelData();
  EXPECT_EQ(d["levelState"], "NotStarted");
  EXPECT_EQ(d["FinishType"], "Walls");
  EXPECT_EQ(d["CurrentPower"], 30.f);
  // No wall count is configured here, so this is the value a record takes by default.
  EXPECT_EQ(d["MaxWallsSpawn"], 15);
}

}  // namespace
}  // namespace game
