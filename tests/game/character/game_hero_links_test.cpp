// What the hero learns from the heroes and hats catalogs: which hero to spawn, which hat to wear.
#include "game/character/game_hero_links.h"

#include <gtest/gtest.h>

#include "engine/render/mesh.h"
#include "game/player_data/persisted_keys.h"
#include "tests/game/progression/heroes_fixture.h"

namespace game {
namespace {

class GameHeroLinksCatalogTest : public game_testing::HeroesTest {};

TEST_F(GameHeroLinksCatalogTest, SpawnsTheChosenHeroAndFallsBackToTheDefault) {
  GameHeroLinks& links = GameHeroLinks::Shared();
  EXPECT_EQ(links.CurrentCharName(), "");  // no catalog: the controller's first hero
  UpgradeManager* m = MakeUpgrades();
  EXPECT_EQ(links.CurrentCharName(), "Player_1_1");
  m->SetCurrentChar(PlayerCharType::Player_2_6);
  EXPECT_EQ(links.CurrentCharName(), "Player_2_6");
  Set(Keys::CurrentChar, 77);
  EXPECT_EQ(links.CurrentCharName(), "Player_1_1");
  EXPECT_TRUE(Logged(engine::LogType::Warning, "is not in the heroes catalog"));
}

TEST_F(GameHeroLinksCatalogTest, WearsTheChosenHatsMeshAndNothingForNone) {
  UpgradeManager* m = MakeUpgrades();
  auto mesh = std::make_shared<engine::Mesh>();
  for (auto& page : m->_unlockHatData.playerHatPages)
    for (auto& h : page.playerHats) h.playerHat = mesh;
  GameHeroLinks& links = GameHeroLinks::Shared();
  EXPECT_EQ(links.CurrentHatMesh(), nullptr);
  m->SetCurrentHat(PlayerHatType::Hat_3_3);
  EXPECT_EQ(links.CurrentHatMesh(), mesh);
  Set(Keys::CurrentHat, 99);  // missing from the catalog: the default hair
  EXPECT_EQ(links.CurrentHatMesh(), nullptr);
}

}  // namespace
}  // namespace game
