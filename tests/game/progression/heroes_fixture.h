/*
 * Builds the hero and hat catalogs in memory and hands them to a new manager, so that tests know
 * each item's number and page. The shop notice is shared state that outlives a scene, so it is
 * reset both before and after each test.
 */
#pragma once
// A scene with the upgrade manager holding the game's catalog shape: two hero pages of eight, hat
// pages ChestRoom (None + 7), ChestRoom (8), Missions (8).
#include "engine/scene/game_object.h"
#include "game/progression/hat_catalog.h"
#include "game/progression/upgrade_manager.h"
#include "tests/game/game_fixture.h"

namespace game_testing {

inline game::CharacterUnlockSO TestHeroCatalog() {
  game::CharacterUnlockSO so;
  for (int page = 0; page < 2; ++page) {
    game::PlayerCharPage p;
    // Heroes start at 1 because 0 is None, so page 1 with i = 2 gives 11.
    for (int i = 0; i < 8; ++i) p.playerChars.push_back({static_cast<game::PlayerCharType>(page * 8 + i + 1)});
    so.playerCharPages.push_back(p);
  }
  return so;
}

inline game::CharacterHatsSO TestHatCatalog() {
  game::CharacterHatsSO so;
  const game::HatPageType types[] = {game::HatPageType::ChestRoom, game::HatPageType::ChestRoom,
                                     game::HatPageType::Missions};
  // The counter runs on across pages: 0 to 7, 8 to 15, then 16 to 23. The first page therefore
  // opens with None.
  int next = 0;
  for (int page = 0; page < 3; ++page) {
    game::PlayerHatPage p;
    p.pageType = types[page];
    for (int i = 0; i < 8; ++i) p.playerHats.push_back({static_cast<game::PlayerHatType>(next++)});
    so.playerHatPages.push_back(p);
  }
  return so;
}

class HeroesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::ShopNotice::ResetForTests();
  }
  void TearDown() override {
    game::ShopNotice::ResetForTests();
    GameTest::TearDown();
  }
  // The catalogs are assigned after the component is added and no frame is run, so a test can
  // query the manager at once. Values it should start from are best stored before this call.
  game::UpgradeManager* MakeUpgrades() {
    auto* m = engine::GameObject::Create("UpgradeManager")->AddComponent<game::UpgradeManager>();
    m->_unlockCharData = TestHeroCatalog();
    m->_unlockHatData = TestHatCatalog();
    return m;
  }
};

}  // namespace game_testing
