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
#include "tests/game/character/hero_test_support.h"
#include "tests/game/ui/framework/framework_fixture.h"

namespace game::main_screen_testing {

inline bool Active(engine::GameObject* obj) { return obj && obj->ActiveInHierarchy(); }
inline bool Active(engine::Component* c) { return c && c->gameObject()->ActiveInHierarchy(); }

class MainScreenFixture : public testing::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    engine::Prefs::UseMemory();
    HeroLinks::Set(&links);
  }
  void TearDown() override {
    FrameworkTest::TearDown();
    HeroLinks::Set(nullptr);
    engine::Prefs::UseMemory();
  }

  // Runs inside the build, after the interface and the main screen exist.
  virtual void AddToScene(engine::GameObject& /*managers*/) {}

  // The interface at a player level; `settle` seconds later the first face is up.
  void BuildScene(int playerLevel, double settle) {
    Set(Keys::CurrentPlayerLevel, playerLevel);
    engine::World::Instance().BeginBuild();
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    engine::GameObject::Create("PlayerManager", managers)->AddComponent<PlayerManager>();
    ui = content::BuildUiFramework(*canvasObj);
    parts = content::BuildMainScreen(ui);
    screen = parts.screen;
    AddToScene(*managers);
    pc = engine::GameObject::Create("PlayerController")->AddComponent<PlayerController>();
    content::FillHeroAnimationTables(*pc);
    pc->_heroes = content::HeroCatalog();
    engine::World::Instance().EndBuild();
    Frames(1);
    ASSERT_TRUE(pc->GenerateCharacter());
    LevelManager::OnLevelLoaded.Raise();
    Advance(settle);
  }

  hero_testing::SpyLinks links;
  content::UiFramework ui;
  content::MainScreenParts parts;
  MainScreen* screen = nullptr;
  PlayerController* pc = nullptr;
};

}  // namespace game::main_screen_testing
