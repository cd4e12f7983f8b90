// The missions prize box reaches the hats catalog through this shop.
#include "game/progression/hat_mission_shop.h"

#include <gtest/gtest.h>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "tests/game/progression/heroes_fixture.h"

namespace game {
namespace {

class CatalogMissionHatsTest : public game_testing::HeroesTest {};

// The same shop object answers with nothing before a catalog exists and with eight hats
// afterwards, so it looks the catalog up at each call instead of keeping an early result.
TEST_F(CatalogMissionHatsTest, OffersTheLockedMissionHatsAndUnlocksThemWithTheirSource) {
  CatalogMissionHats& shop = CatalogMissionHats::Shared();
  EXPECT_TRUE(shop.GetLockedHatsFromPage().empty());  // no catalog in the scene
  UpgradeManager* m = MakeUpgrades();
  auto locked = shop.GetLockedHatsFromPage();
  ASSERT_EQ(locked.size(), 8u);
  EXPECT_EQ(locked[0], (MissionHat{static_cast<int>(PlayerHatType::Hat_3_1), "Hat_3_1"}));
  shop.UnlockNewHat(locked[2], MissionHatShop::kSourceAds);
  EXPECT_TRUE(m->IsHatUnlocked(PlayerHatType::Hat_3_3));
  // The None hat is owned from the start and counts, so one unlock makes two.
  EXPECT_EQ(shop.UnlockedHatsCount(), 2);
  EXPECT_EQ(shop.GetLockedHatsFromPage().size(), 7u);
  const auto calls = AnalyticsCalls("trackItem");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][2], MissionHatShop::kSourceAds);

  // An id outside the catalog is reported as an error.
  shop.UnlockNewHat({999, "Nope"}, MissionHatShop::kSourceFree);
  EXPECT_TRUE(Logged(engine::LogType::Error, "is not in the hats catalog"));
}

TEST_F(CatalogMissionHatsTest, ShowsOneHatOnThePlacerAndClearsIt) {
  UpgradeManager* m = MakeUpgrades();
  auto mesh = std::make_shared<engine::Mesh>();
  // The test catalog sets only the hat types, so the hats have no mesh until one is given to them
  // here.
  for (auto& page : m->_unlockHatData.playerHatPages)
    for (auto& h : page.playerHats) h.playerHat = mesh;
  engine::GameObject* placer = engine::GameObject::Create("Placer");
  CatalogMissionHats& shop = CatalogMissionHats::Shared();
  const MissionHat hat{static_cast<int>(PlayerHatType::Hat_3_2), "Hat_3_2"};
  shop.ShowHat(*placer, &hat);
  // Showing the same hat again must leave one child, not two. The frame that follows gives any
  // pending destruction time to finish before the count.
  shop.ShowHat(*placer, &hat);
  Frames(1);
  ASSERT_EQ(placer->Children().size(), 1u);
  EXPECT_EQ(placer->Children()[0]->GetComponent<engine::MeshRenderer>()->GetMesh(), mesh);
  // A null hat means that the placer should be cleared.
  shop.ShowHat(*placer, nullptr);
  Frames(1);
  EXPECT_TRUE(placer->Children().empty());
}

}  // namespace
}  // namespace game
