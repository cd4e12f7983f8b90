#pragma once
// A Main scene of the real managers that the hero and the finales reach through the run context,
// built as the game builds its own (everything wakes together once the tree exists): the level
// flow on a long straight road, the camera rig, sound on silent clips, the screens, missions,
// upgrades and tools, and the hero controller with its tables. What the managers were asked to do
// is read back from the trace (Events) and from the screens asked for (ScreensAsked).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/characters/hero_template.h"
#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/trace.h"
#include "engine/json/json_writer.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/world.h"
#include "engine/track/track_follower.h"
#include "engine/track/track_generator.h"
#include "engine/track/track_template.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/obstacles/tools_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/progression/mission_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/sdk/trevik.h"
#include "game/services/sound_manager.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "game/ui/framework/screen_id.h"
#include "tests/game/game_fixture.h"

namespace run_testing {

// One road of twenty 30-unit pieces, then every finale as a disabled sequence for the level to ask for.
inline engine::TrackTemplate LongRoad() {
  auto piece = [](const char* name) {
    return engine::TrackSegmentTemplate{engine::Prefab(name, [](engine::GameObject&) {}), {30.f, 0.f, 0.f}, true};
  };
  engine::TrackLayout layout{"Road_0", {}};
  engine::TrackSequence road{"Road", true, {}, 0};
  for (int i = 0; i < 20; ++i) road.segments.push_back(piece("Road"));
  layout.sequences.push_back(std::move(road));
  for (const char* finale : {"Walls", "Armwrestling", "Bonus", "BossFight"})
    layout.sequences.push_back({finale, false, {piece(finale)}, 0});
  return {"Road", {std::move(layout)}};
}

// A level manager whose every level is a walls level on the long road.
inline game::LevelManager* AddRoadLevels(engine::GameObject& parent) {
  auto* lm = engine::GameObject::Create("LevelManager", &parent)->AddComponent<game::LevelManager>();
  lm->_generatorData.push_back({game::FlowType::Flow2, engine::Prefab("Road", [](engine::GameObject& r) {
                                  r.AddComponent<engine::TrackGenerator>(LongRoad());
                                })});
  lm->_worldDataFlow = {{{{game::LevelType::Regular, game::SequenceName::Walls, 0}}}};
  return lm;
}

// Frames until the level is loaded and its hero waits at the start; false when it never was.
inline bool UntilLevelReady(game::LevelManager& lm, int limit = 600) {
  for (int i = 0; i < limit && !lm.IsGeneratorReady(); ++i) engine::Engine::Instance().Frame(1.f / 60.f);
  return lm.IsGeneratorReady();
}

// A Main scene of a run context and a loaded road level and nothing else, for the parts that read
// only the level record; the record of the loaded level, at the given power.
inline game::LevelData* BuildLevelOnly(float power) {
  engine::World::Instance().BeginBuild();
  engine::GameObject* root = engine::GameObject::Create("Main");
  auto* run = root->AddComponent<game::RunContext>();
  game::LevelManager* lm = AddRoadLevels(*root);
  engine::World::Instance().EndBuild();
  if (!UntilLevelReady(*lm)) return nullptr;
  game::LevelData* level = run->Level();
  level->CurrentPower = power * level->PowerValueMax;
  return level;
}

// The trace as short words, in order: "sound:PM_Jumper", "camera:Jumping", "level:Started",
// "stats:StartLevel:L_7", "analytics:trackLevelStarted", "mission:FillRush", "sequence:Walls",
// "failed:Fall".
inline std::vector<std::string> TraceWords() {
  std::vector<std::string> out;
  for (const auto& line : engine::Trace::Captured()) {
    const std::string event = line.value("event", "");
    auto text = [&line](const char* key) {
      return line.contains(key) && line[key].is_string() ? line[key].get<std::string>() : std::string();
    };
    if (event == "sound") out.push_back("sound:" + text("key"));
    if (event == "camera") out.push_back("camera:" + text("view"));
    if (event == "level_state") out.push_back("level:" + text("state"));
    if (event == "level_stats") out.push_back("stats:" + text("op") + ":" + text("level"));
    if (event == "analytics") out.push_back("analytics:" + text("name"));
    if (event == "mission_progress") out.push_back("mission:" + text("type"));
    if (event == "track_sequence") out.push_back("sequence:" + text("name"));
    if (event == "hero_failed") out.push_back("failed:" + text("reason"));
  }
  return out;
}

inline int CountWord(const std::string& word) {
  int n = 0;
  for (const auto& e : TraceWords()) n += e == word;
  return n;
}

// Every mission kind the hero reports, waiting far from done.
inline std::vector<game::MissionConfig> HeroMissions() {
  return {{game::MissionType::FillRush, game::MissionDifficulty::Easy, 0, 50},
          {game::MissionType::WinArmwrestling, game::MissionDifficulty::Easy, 0, 50},
          {game::MissionType::CompleteLevels, game::MissionDifficulty::Easy, 0, 50}};
}

class RunSceneTest : public game_testing::GameTest {
 protected:
  static constexpr int kStoredLevel = 7;

  void SetUp() override {
    GameTest::SetUp();
    engine::Audio::Init(false);
    engine::Audio::StopAll();
    Config("{}");
    Set(game::Keys::CurrentPlayerLevel, kStoredLevel);
    Set(game::Keys::CurrentMissions, engine::ToJsonText(HeroMissions()));
    screenSub_ = game::GUIScreenManager::OnScreenWillBeShown.Subscribe(
        [this](game::ScreenId, game::ScreenId to) { screensAsked.push_back(to); });
  }
  void TearDown() override {
    screenSub_.Reset();
    engine::Audio::StopAll();
    GameTest::TearDown();
  }

  // The remote configuration: the pooled sound path, plus the fields given.
  static void Config(const std::string& json) {
    nlohmann::json doc = nlohmann::json::parse(json);
    if (!doc.contains("useNativeSounds")) doc["useNativeSounds"] = 0;
    game::Trevik::LoadRemoteConfigText(doc.dump());
  }

  // Builds the scene; `extra` adds to the managers inside the build. The level starts loading on
  // the first frame.
  void BuildRunScene(const std::function<void(engine::GameObject& managers)>& extra = {}) {
    using engine::GameObject;
    engine::World::Instance().BeginBuild();
    root = GameObject::Create("Main");
    run = root->AddComponent<game::RunContext>();
    GameObject* managers = GameObject::Create("Managers", root);
    GameObject::Create("PlayerManager", managers)->AddComponent<game::PlayerManager>();

    levelManager = AddRoadLevels(*managers);

    GameObject* rig = GameObject::Create("CameraRig", managers);
    camera = rig->AddComponent<game::GameCameraController>();
    camera->mainCamera = GameObject::Create("MainCamera", rig)->AddComponent<engine::Camera>();
    for (int v = 1; v <= static_cast<int>(game::CameraPosTypes::FinishBoss); ++v)
      camera->_cameraConfigs.push_back({static_cast<game::CameraPosTypes>(v), {}});
    camera->cameraFollower =
        engine::Prefab("Follower", [](GameObject& r) { r.AddComponent<engine::TrackFollower>(); });

    GameObject* audio = GameObject::Create("SoundManager", managers);
    sound = audio->AddComponent<game::SoundManager>();
    GameObject* link = GameObject::Create("SourceLink", audio);
    sound->sourceLink = link->AddComponent<engine::AudioSource>();
    link->SetActive(false);
    for (const char* key : {"PM_Step", "PM_Jumper", "PM_Landing", "PM_Music", "PM_WallFence"})
      sound->sounds.push_back({key, 1.f, 1.f, {SilentClip(key)}, {SilentClip(key)}});

    screens = GameObject::Create("Screens", managers)->AddComponent<game::GUIScreenManager>();
    missions = GameObject::Create("MissionManager", managers)->AddComponent<game::MissionManager>();
    upgrades = GameObject::Create("UpgradeManager", managers)->AddComponent<game::UpgradeManager>();
    tools = GameObject::Create("ToolsManager", managers)->AddComponent<game::ToolsManager>();
    pc = content::BuildPlayerController(*managers);
    if (extra) extra(*managers);
    engine::World::Instance().EndBuild();
  }

  // Frames until the level is loaded and its hero waits at the start.
  game::PlayersCharacter* UntilReady() {
    EXPECT_TRUE(UntilLevelReady(*levelManager));
    return pc->CurrentCharacter();
  }

  // The loaded level's record; a test that asks before the load ends fails here.
  game::LevelData& Level() const {
    game::LevelData* d = run->Level();
    if (!d) throw std::logic_error("no level loaded yet: wait with UntilReady first");
    return *d;
  }

  static std::vector<std::string> Events() { return TraceWords(); }
  static int Count(const std::string& word) { return CountWord(word); }
  static int IndexOf(const std::string& word) {
    const auto events = TraceWords();
    for (std::size_t i = 0; i < events.size(); ++i)
      if (events[i] == word) return static_cast<int>(i);
    return -1;
  }
  int ScreensAsked(game::ScreenId id) const {
    int n = 0;
    for (game::ScreenId s : screensAsked) n += s == id;
    return n;
  }
  // The speed the camera rig trails the road at; -1 without a follower.
  float CameraSpeed() const {
    const engine::TrackFollower* f = camera->CurrentCameraFollower();
    return f ? f->followSpeed : -1.f;
  }

  engine::GameObject* root = nullptr;
  game::RunContext* run = nullptr;
  game::LevelManager* levelManager = nullptr;
  game::GameCameraController* camera = nullptr;
  game::SoundManager* sound = nullptr;
  game::GUIScreenManager* screens = nullptr;
  game::MissionManager* missions = nullptr;
  game::UpgradeManager* upgrades = nullptr;
  game::ToolsManager* tools = nullptr;
  game::PlayerController* pc = nullptr;
  std::vector<game::ScreenId> screensAsked;

 private:
  static engine::AudioClipPtr SilentClip(const char* name) {
    return std::make_shared<engine::AudioClip>(name, 1000, std::vector<float>(50, 0.f));
  }
  engine::Subscription screenSub_;
};

}  // namespace run_testing
