#pragma once
// The main scene's interface with a hero ready to start, built as the scene builds it: everything
// wakes together once the whole tree exists. Tests add their own managers through AddToScene.
#include "content/characters/hero_template.h"
#include "content/ui/main_screen.h"
#include "content/ui/ui_framework.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "game/character/player_controller.h"
#include "game/level/level_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/ui/screens/main_screen.h"
#include "game/core/run_context.h"
#include "tests/game/run_scene_fixture.h"
#include "tests/game/ui/framework/framework_fixture.h"

namespace game::main_screen_testing {

inline bool Active(engine::GameObject* obj) { return obj && obj->ActiveInHierarchy(); }
inline bool Active(engine::Component* c) { return c && c->gameObject()->ActiveInHierarchy(); }

class MainScreenFixture : public testing::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    engine::Prefs::UseMemory();
  }
  void TearDown() override {
    FrameworkTest::TearDown();
    engine::Prefs::UseMemory();
  }

  // Runs inside the build, after the interface and the main screen exist.
  virtual void AddToScene(engine::GameObject& /*managers*/) {}

  // The interface at a player level and a level on the road, `settle` seconds after the build.
  void BuildScene(int playerLevel, double settle) {
    Set(Keys::CurrentPlayerLevel, playerLevel);
    engine::World::Instance().BeginBuild();
    engine::GameObject* main = engine::GameObject::Create("Main");
    main->AddComponent<RunContext>();
    engine::GameObject* managers = engine::GameObject::Create("Managers", main);
    engine::GameObject::Create("PlayerManager", managers)->AddComponent<PlayerManager>();
    ui = content::BuildUiFramework(*canvasObj);
    parts = content::BuildMainScreen(ui);
    screen = parts.screen;
    AddToScene(*managers);
    levelManager = run_testing::AddRoadLevels(*managers);
    pc = engine::GameObject::Create("PlayerController", managers)->AddComponent<PlayerController>();
    content::FillHeroAnimationTables(*pc);
    pc->_heroes = content::HeroCatalog();
    engine::World::Instance().EndBuild();
    // The screens run from the build on, while the level loads beside them.
    Frames(1);
    const double built = engine::Time::RealTime();
    ASSERT_TRUE(run_testing::UntilLevelReady(*levelManager));
    const double loading = engine::Time::RealTime() - built;
    ASSERT_LT(loading, settle) << "the level took longer to load than the scene may settle";
    Advance(settle - loading);
  }

  // Level starts the run reported to the channel statistics.
  static int LevelStarts() { return run_testing::CountWord("stats:StartLevel:L_" + std::to_string(PlayerManager::PlayerLevel())); }

  LevelManager* levelManager = nullptr;
  content::UiFramework ui;
  content::MainScreenParts parts;
  MainScreen* screen = nullptr;
  PlayerController* pc = nullptr;
};

}  // namespace game::main_screen_testing
