#pragma once
// A Main scene cut down to what obstacles, pickups and enemies talk to: the run context on the
// root, the wallet, a level manager over a small world table with its first level loaded, the
// hero's controller with a real hero, missions of every kind, a sound manager on silent clips and
// the obstacle catalogs. What the run did is read back from the owners and the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/characters/hero_template.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/track/track_follower.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/level_manager.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/tools_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/progression/mission_manager.h"
#include "game/services/sound_manager.h"
#include "tests/game/level/level_fixture.h"

namespace game::obstacle_testing {

// The keys obstacles play; each gets one short silent clip.
inline const std::vector<std::string>& ObstacleSoundKeys() {
  static const std::vector<std::string> kKeys = {
      "PM_Punch",     "PM_WallBrick", "PM_WallGlass", "PM_WallStone", "PM_WallFence",       "PM_WallMoney",
      "PM_WallGold",  "PM_WallDeath", "PM_Boxes",     "PM_Trash",     "PM_WallDeathElectro", "PM_FoodBig",
      "PM_FoodSmall", "PM_Money",     "PM_Key",       "PM_Button",    "PM_Gate",            "PM_WallFinal", "PM_Jumper"};
  return kKeys;
}

class RunSceneTest : public level_testing::LevelTest {
 protected:
  void SetUp() override {
    level_testing::LevelTest::SetUp();
    engine::Audio::Init(false);
    engine::Audio::StopAll();
    logs.clear();  // the silent audio device's notice
  }
  void TearDown() override {
    engine::Audio::StopAll();
    level_testing::LevelTest::TearDown();
  }

  // The scene with its first level loaded and the hero standing at `heroPos`, out of the way of
  // anything the test places (gravity off, so an empty track does not drop it).
  void BuildRun(glm::vec3 heroPos = {0.f, 0.f, -100.f}) {
    auto& world = engine::World::Instance();
    world.BeginBuild();
    root = engine::GameObject::Create("Main");
    run = root->AddComponent<RunContext>();
    managers = engine::GameObject::Create("Managers", root);
    wallet = engine::GameObject::Create("PlayerManager", managers)->AddComponent<PlayerManager>();
    levels = engine::GameObject::Create("LevelManager", managers)->AddComponent<LevelManager>();
    levels->_generatorData.push_back({FlowType::Flow2, level_testing::GeneratorPrefab("Flow2")});
    levels->_worldDataFlow = {{{{LevelType::Regular, SequenceName::Walls, 0}}}};
    missions = engine::GameObject::Create("MissionManager", managers)->AddComponent<MissionManager>();
    for (int t = 1; t <= 15; ++t)
      missions->_difficultyScore.push_back(
          {static_cast<MissionType>(t), {{MissionDifficulty::Easy, 2}, {MissionDifficulty::Medium, 4}}});
    sound = BuildSound(*managers);
    manager = engine::GameObject::Create("ObstacleManager", managers)->AddComponent<ObstacleManager>();
    tools = engine::GameObject::Create("ToolsManager", managers)->AddComponent<ToolsManager>();
    controller = content::BuildPlayerController(*managers);
    world.EndBuild();
    Frames(1);
    ASSERT_TRUE(UntilTraced("level_loaded", 1)) << "the first level never loaded";
    ASSERT_EQ(RunContext::Current(), run);
    ASSERT_NE(Hero(), nullptr) << "the level load spawned no hero";
    controller->EnableGravity(false);
    MoveHero(heroPos);
    // Every kind counts, far from done, so each report shows in the trace.
    std::vector<MissionConfig> all;
    for (int t = 1; t <= 15; ++t) all.push_back({static_cast<MissionType>(t), MissionDifficulty::Easy, 0, 1000});
    missions->SetCurrentMissions(std::move(all));
    engine::Trace::ClearCaptured();
  }

  // A new hero where the old one stood, and the level's bars, kills and fail reason as a load
  // leaves them: each case of a table starts from here.
  void ResetRun() {
    const glm::vec3 at = controller->PlayerPos();
    controller->CleanPlayer();
    ASSERT_TRUE(controller->GenerateCharacter());
    ASSERT_NE(Hero(), nullptr);
    controller->EnableGravity(false);
    MoveHero(at);
    Level().CurrentPower = 30.f;
    Level().CurrentRage = 0.f;
    Level().EnemyKills = 0;
    Level().failState = FailState::None;
    engine::Trace::ClearCaptured();
  }

  LevelData& Level() { return *run->Level(); }
  PlayersCharacter* Hero() const { return controller ? controller->CurrentCharacter() : nullptr; }
  void MoveHero(glm::vec3 p) { Hero()->transform()->SetPosition(p); }
  // The hero's steering: its lateral offset on the road.
  void SteerHero(float x) {
    ASSERT_NE(Hero()->worldRunner, nullptr);
    Hero()->worldRunner->motion.offset.x = x;
  }
  void SetPower(float power) { Level().CurrentPower = power; }
  void SetRage(bool on) { controller->ActivateRage(on); }

  // Frames until the event has been traced count times in all (maybe already).
  bool UntilTraced(const std::string& event, std::size_t count, int limit = 240) {
    for (int i = 0; i < limit && Traced(event).size() < count; ++i) Frames(1);
    return Traced(event).size() >= count;
  }

  // One field of every line of an event, in order.
  static std::vector<std::string> TracedField(const std::string& event, const std::string& field) {
    std::vector<std::string> out;
    for (const auto& line : Traced(event))
      if (line.contains(field)) out.push_back(line[field].get<std::string>());
    return out;
  }
  static bool Has(const std::vector<std::string>& list, const std::string& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
  }
  static std::vector<std::string> Sounds() { return TracedField("sound", "key"); }
  static std::vector<std::string> Haptics() { return TracedField("haptic", "pattern"); }
  static std::vector<std::string> Missions() { return TracedField("mission_progress", "type"); }
  static std::vector<std::string> PerfectTexts() { return TracedField("perfect_text", "type"); }
  static std::vector<std::string> Failures() { return TracedField("hero_failed", "reason"); }

  // The hero's body plays the row's clip of its table on some layer.
  bool HeroPlays(AnimatorState state) const {
    PlayersCharacter* hero = Hero();
    const StateAndClip* row = FindStateRow(controller->PlayerStates(), state);
    engine::AnimationPlayer* animator = hero ? hero->animator : nullptr;
    return animator && row && row->_clip && animator->FindState(*row->_clip) && animator->FindState(*row->_clip)->IsCurrent();
  }

  engine::GameObject* root = nullptr;
  engine::GameObject* managers = nullptr;
  RunContext* run = nullptr;
  PlayerManager* wallet = nullptr;
  LevelManager* levels = nullptr;
  MissionManager* missions = nullptr;
  SoundManager* sound = nullptr;
  ObstacleManager* manager = nullptr;
  ToolsManager* tools = nullptr;
  PlayerController* controller = nullptr;

 private:
  static SoundManager* BuildSound(engine::GameObject& parent) {
    engine::GameObject* obj = engine::GameObject::Create("SoundManager", &parent);
    auto* m = obj->AddComponent<SoundManager>();
    engine::GameObject* link = engine::GameObject::Create("SourceLink", obj);
    m->sourceLink = link->AddComponent<engine::AudioSource>();
    link->SetActive(false);
    for (const std::string& key : ObstacleSoundKeys()) {
      auto clip = std::make_shared<engine::AudioClip>(key, 1000, std::vector<float>(50, 0.f));
      m->sounds.push_back({key, 1.f, 1.f, {clip}, {clip}});
    }
    for (auto* loop : std::array{&m->bgmLoop, &m->rushLoop, &m->wrestlingLoop}) {
      engine::GameObject* l = engine::GameObject::Create("Loop", obj);
      auto* source = l->AddComponent<engine::AudioSource>();
      source->clip = std::make_shared<engine::AudioClip>("loop", 1000, std::vector<float>(50, 0.f));
      source->loop = true;
      *loop = source;
      l->SetActive(false);
    }
    return m;
  }
};

}  // namespace game::obstacle_testing
