#pragma once
// A recording stand-in for the rest of the game and a scene with a PlayerController and its tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/characters/hero_template.h"
#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "game/character/hero_links.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "tests/support/engine_fixture.h"

namespace hero_testing {

using game::HeroLinks;
using game::PlayerController;
using game::PlayersCharacter;

class SpyLinks : public HeroLinks {
 public:
  Tuning tuning;
  float power = 0.3f;
  LevelState level = LevelState::NotStarted;
  Finale finale = Finale::Walls;
  bool bonusLevel = false;
  bool generatorReady = true;
  int storedLevel = 7;
  int maxWallLeft = 0;
  int maxWallHit = 0;
  float rageTimer = 5.f;
  float rageValue = -1.f;
  int rageWrites = 0;
  int addPowerCalls = 0;
  float lastFollowerSpeed = -1.f;
  int xUpBody = 1;
  std::string charName;
  const engine::Prefab* tool = nullptr;
  std::vector<std::string> calls;  // every request, in order
  engine::Event<float> powerChanged;

  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
  int IndexOf(const std::string& call) const {
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == call) return static_cast<int>(i);
    return -1;
  }

  const Tuning& Config() const override { return tuning; }
  bool HasLevel() const override { return true; }
  engine::Subscription SubscribePowerProgress(std::function<void(float)> fn) override {
    return powerChanged.Subscribe(std::move(fn));
  }
  float PowerProgress() const override { return power; }
  LevelState CurrentLevelState() const override { return level; }
  Finale FinishType() const override { return finale; }
  bool IsBonusLevel() const override { return bonusLevel; }
  void ChangeLevelState(LevelState s) override {
    level = s;
    calls.push_back("ChangeLevelState:" + std::to_string(static_cast<int>(s)));
  }
  void UpdateMaxWallHit() override { calls.push_back("UpdateMaxWallHit"); }
  int MaxWallLeft() const override { return maxWallLeft; }
  int MaxWallHit() const override { return maxWallHit; }
  float RageTimer() const override { return rageTimer; }
  void SetRageValue(float v) override {
    rageValue = v;
    ++rageWrites;
  }
  void AddPower(float) override { ++addPowerCalls; }
  void FinishLevel() override { calls.push_back("FinishLevel"); }
  void SetFailStateFall() override { calls.push_back("SetFailStateFall"); }
  bool IsGeneratorReady() const override { return generatorReady; }
  int StoredPlayerLevel() const override { return storedLevel; }
  void ChangeGeneratorSequence(Finale f) override { calls.push_back(std::string("Sequence:") + Name(f)); }
  void StopFollower() override { calls.push_back("StopFollower"); }
  void UpdateFollower(float speed, engine::Transform*) override {
    lastFollowerSpeed = speed;
    calls.push_back("UpdateFollower");
  }
  void UpdateFollowerSpeed(float speed) override { lastFollowerSpeed = speed; }
  void TransitCamera(CameraView v, std::function<void()>) override {
    calls.push_back("Camera:" + std::to_string(static_cast<int>(v)));
  }
  void PlaySound(const std::string& key, bool, bool) override { calls.push_back("Sound:" + key); }
  void StartRush(bool on) override { calls.push_back(on ? "StartRush:1" : "StartRush:0"); }
  void AddMissionProgress(Mission m, int) override {
    calls.push_back(m == Mission::FillRush ? "Mission:FillRush" : "Mission:WinArmwrestling");
  }
  void ShowScreen(Screen s) override { calls.push_back("Screen:" + std::to_string(static_cast<int>(s))); }
  void ReportLevelStart(const std::string& name) override { calls.push_back("LevelStart:" + name); }
  void ReportLevelFinish(const std::string& name, const std::string&) override {
    calls.push_back("LevelFinish:" + name);
  }
  void TrackLevelStarted(int level) override { calls.push_back("TrackLevelStarted:" + std::to_string(level)); }
  int XUpBody() const override { return xUpBody; }
  std::string CurrentCharName() const override { return charName; }
  const engine::Prefab* GetToolByType(int) const override { return tool; }
};

class HeroTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    HeroLinks::Set(&links);
    auto* obj = engine::GameObject::Create("PlayerController");
    pc = obj->AddComponent<PlayerController>();
    content::FillHeroAnimationTables(*pc);
    pc->_heroes = content::HeroCatalog();
    Frames(1);
  }
  void TearDown() override {
    EngineTest::TearDown();
    HeroLinks::Set(nullptr);
  }
  PlayersCharacter* Spawn() {
    EXPECT_TRUE(pc->GenerateCharacter());
    Frames(1);
    return pc->CurrentCharacter();
  }
  PlayersCharacter* SpawnRunning() {
    PlayersCharacter* hero = Spawn();
    links.level = HeroLinks::LevelState::NotStarted;
    EXPECT_TRUE(pc->StartLevelClicked());
    Frames(1);
    return hero;
  }

  SpyLinks links;
  PlayerController* pc = nullptr;
};

}  // namespace hero_testing
