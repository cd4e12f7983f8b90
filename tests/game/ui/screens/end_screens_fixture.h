#pragma once
// A Main scene cut down to what the end screens talk to: the wallet, a level manager over a small
// world table, the interface frame with a main screen, and the end screens themselves.
#include <string>
#include <type_traits>
#include <vector>

#include "content/ui/end_screens.h"
#include "content/ui/ui_framework.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/core/run_context.h"
#include "game/level/level_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "tests/game/level/level_fixture.h"

namespace end_screens_testing {

using namespace game;

class EndScreensTest : public level_testing::LevelTest {
 protected:
  void SetUp() override {
    level_testing::LevelTest::SetUp();
    engine::ui::EventSystem::Reset();
    engine::Input::SetScreenSize({1080.f, 1920.f});
    GUIScreenManager::CurrentScreenId = ScreenId::None;
    GUIScreenManager::PreviousScreendId = ScreenId::None;
    // A store channel whose adverts are really asked, not the "common" one where all are ready.
    ChannelSdk::MutableSettings().channel = "vivo";
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.f);
    engine::ui::EventSystem::Reset();
    level_testing::LevelTest::TearDown();
  }

  // Levels 1..6: Walls, Armwrestling, Walls, Bonus, BossFight, Walls.
  static std::vector<LevelFlowWorldData> Table() {
    return {{{{LevelType::Predefined, SequenceName::Walls, 0},
              {LevelType::Regular, SequenceName::Armwrestling, 1},
              {LevelType::Regular, SequenceName::Walls, 2},
              {LevelType::Bonus, SequenceName::Bonus, 3},
              {LevelType::Regular, SequenceName::BossFight, 1},
              {LevelType::Gate, SequenceName::Walls, 2}}}};
  }

  // The scene at a stored player level, built and with its first level loaded.
  void Build(int playerLevel, int coins = 0, int keys = 0) {
    Set(Keys::CurrentPlayerLevel, playerLevel);
    auto& world = engine::World::Instance();
    world.BeginBuild();
    auto* root = sceneRoot = engine::GameObject::Create("Main");
    // First, as the Main scene has it: every manager below is found by it as the scene wakes.
    run = root->AddComponent<RunContext>();
    wallet = engine::GameObject::Create("PlayerManager", root)->AddComponent<PlayerManager>();
    levels = engine::GameObject::Create("LevelManager", root)->AddComponent<LevelManager>();
    for (FlowType f : {FlowType::Flow2, FlowType::Flow7})
      levels->_generatorData.push_back({f, level_testing::GeneratorPrefab(std::string(FlowTypeText(f)))});
    levels->_worldDataFlow = Table();
    auto* canvas = engine::GameObject::Create("Canvas", root);
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::RectTransform>();
    ui = content::BuildUiFramework(*canvas);
    auto* mainObj = engine::GameObject::Create("MainScreen", ui.screensRoot);
    mainObj->AddComponent<engine::ui::RectTransform>()->Stretch();
    for (const char* part : {"Top", "Bottom"})
      engine::GameObject::Create(part, mainObj)->AddComponent<engine::ui::RectTransform>();
    content::RegisterScreen(*mainObj->AddComponent<GUIScreen>(), ScreenId::Main);
    screens = content::BuildEndScreens(ui);
    AddToScene(*root);
    world.EndBuild();
    Frames(1);
    wallet->SetCoins(coins);
    wallet->SetTotalKeys(keys);
    ASSERT_TRUE(UntilTrace("level_loaded")) << "the first level never loaded";
    Settle();
  }

  // More of the Main scene for a test: built with it, so the context finds it as it wakes.
  virtual void AddToScene(engine::GameObject& /*root*/) {}

  // Frames until a new line of the event is traced; false after limit frames.
  bool UntilTrace(const std::string& event, int limit = 240) { return UntilTraced(event, Traced(event).size() + 1, limit); }
  // Frames until the event has been traced count times in all (maybe already).
  bool UntilTraced(const std::string& event, std::size_t count, int limit = 240) {
    for (int i = 0; i < limit && Traced(event).size() < count; ++i) Frames(1);
    return Traced(event).size() >= count;
  }
  // Lets every screen switch and slide in flight end.
  void Settle(double seconds = 1.5) { Advance(seconds); }

  void ShowScreen(ScreenId id) {
    ui.screenManager->ShowScreenWithId(id);
    Settle();
    ASSERT_EQ(GUIScreenManager::CurrentScreenId, id);
  }

  LevelData& Level() { return *levels->CurrentLevelData(); }

  static void SetReady(const std::string& placement, bool ready) {
    ADManager::Instance().SetReadiness(placement, ready ? AdPolicy::Readiness::Always : AdPolicy::Readiness::Never);
  }
  static bool Shown(engine::GameObject* obj) { return obj && obj->ActiveInHierarchy(); }
  template <class T>
  static bool Shown(const engine::ObjectRef<T>& ref) {
    if constexpr (std::is_same_v<T, engine::GameObject>)
      return Shown(ref.Get());
    else
      return ref.Get() && ref.Get()->gameObject()->ActiveInHierarchy();
  }
  static engine::ui::Button* ButtonAt(engine::GameObject* screen, const std::string& path) {
    auto* obj = screen->Find(path);
    return obj ? obj->GetComponent<engine::ui::Button>() : nullptr;
  }
  // The placements of the ads of one kind ("ShowInterstitial", "ShowBanner", ...) traced so far.
  static std::vector<std::string> Ads(const std::string& call) {
    std::vector<std::string> out;
    for (const auto& line : Traced("ad"))
      if (line.value("call", "") == call) out.push_back(line.value("placement", ""));
    return out;
  }

  content::UiFramework ui;
  content::EndScreens screens;
  engine::GameObject* sceneRoot = nullptr;
  RunContext* run = nullptr;
  PlayerManager* wallet = nullptr;
  LevelManager* levels = nullptr;
};

}  // namespace end_screens_testing
