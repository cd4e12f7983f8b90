#pragma once
// A level, a hero and the services around obstacles, recorded: what a run would have done.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_world.h"
#include "game/obstacles/tools_manager.h"
#include "tests/support/engine_fixture.h"

namespace game::obstacle_testing {

struct LevelSpy {
  float power = 30.f;
  float rage = 0.f;
  bool rageActive = false;
  int gems = 0;
  int keys = 0;
  bool keyGenerated = false;
  bool started = true;
  int playerLevel = 1;
  int totalKeys = 0;
  glm::vec3 playerPos{0.f, 0.f, -100.f};
  glm::vec3 playerOffset{0.f};
  std::map<std::string, std::string, std::less<>> configText;
  std::map<std::string, int, std::less<>> configInt;
  std::vector<FailState> failures;
  std::vector<std::string> anims, sounds, haptics, missions, perfectTexts;
  std::vector<std::pair<float, bool>> slows;
  int jumps = 0;

  bool Has(const std::vector<std::string>& list, const std::string& v) const {
    return std::find(list.begin(), list.end(), v) != list.end();
  }

  // Like the level record: costs are ignored during rage, both bars clamp to 0..100.
  void Install() {
    auto& l = ObstacleWorld::Links;
    l.currentPower = [this] { return power; };
    l.currentRage = [this] { return rage; };
    l.addPower = [this](float a) {
      if (a <= 0.f && rageActive) return;
      power = std::clamp(power + a, 0.f, 100.f);
    };
    l.addRage = [this](float a) {
      if (!rageActive) rage = std::clamp(rage + a, 0.f, 100.f);
    };
    l.addGems = [this](int n) { gems += n; };
    l.addKeys = [this](int n) { keys += n; };
    l.keyGenerated = [this] { return keyGenerated; };
    l.setKeyGenerated = [this](bool v) { keyGenerated = v; };
    l.levelStarted = [this] { return started; };
    l.playerLevel = [this] { return playerLevel; };
    l.totalKeys = [this] { return totalKeys; };
    l.configText = [this](std::string_view k) -> std::optional<std::string> {
      if (auto it = configText.find(k); it != configText.end()) return it->second;
      return std::nullopt;
    };
    l.configInt = [this](std::string_view k) -> std::optional<int> {
      if (auto it = configInt.find(k); it != configInt.end()) return it->second;
      return std::nullopt;
    };
    l.isRageActive = [this] { return rageActive; };
    l.levelFailed = [this](FailState s, bool, bool) { failures.push_back(s); };
    l.playAnimationState = [this](std::string_view s, std::function<void()> end) {
      anims.emplace_back(s);
      if (end) end();
    };
    l.hasPlayer = [] { return true; };
    l.playerPos = [this] { return playerPos; };
    l.playerForward = [] { return glm::vec3(0.f, 0.f, 1.f); };
    l.playerOffset = [this] { return playerOffset; };
    l.showPerfectText = [this](std::string_view t) { perfectTexts.emplace_back(t); };
    l.slowPlayer = [this](float s, bool on) { slows.emplace_back(s, on); };
    l.jump = [this](const engine::Curve&, float, float) { ++jumps; };
    l.cleanTool = [this] { anims.emplace_back("CleanTool"); };
    l.increaseMission = [this](std::string_view m, int) { missions.emplace_back(m); };
    l.playSound = [this](std::string_view k, bool, bool) { sounds.emplace_back(k); };
    l.playVibro = [this](std::string_view p) { haptics.emplace_back(p); };
  }
};

class ObstacleTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Prefs::UseMemory();
    engine::Trace::CaptureToMemory(true);
    engine::Trace::ClearCaptured();
    level.Install();
    managers = engine::GameObject::Create("Managers");
    manager = managers->AddComponent<ObstacleManager>();
    tools = managers->AddComponent<ToolsManager>();
  }
  void TearDown() override {
    ObstacleWorld::Links = {};
    engine::Trace::CaptureToMemory(false);
    EngineTest::TearDown();
  }

  // The trace lines of one event kind.
  std::vector<nlohmann::json> Traced(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : engine::Trace::Captured())
      if (line.value("event", "") == event) out.push_back(line);
    return out;
  }

  LevelSpy level;
  engine::GameObject* managers = nullptr;
  ObstacleManager* manager = nullptr;
  ToolsManager* tools = nullptr;
};

}  // namespace game::obstacle_testing
