// The shop's preview wears the hat the player chose, both as the worn hero and as a wish target
// tried on, built from the real hero templates.
#include <gtest/gtest.h>

#include "content/progression/hero_catalog.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/character/character_outfit.h"
#include "game/core/run_context.h"
#include "game/progression/upgrade_manager.h"
#include "game/ui/popups/heroes_popup.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

// Builds a small scene in which the popup can show a preview: a run context, an upgrade manager
// with the real catalogs, and a bare popup given just a root for the hero. The test calls the
// popup's preview methods directly, so no popup manager or opening is involved.
class HeroPreviewHatTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Switched before the managers exist, so that the hat unlocked and chosen by the test stays
    // out of stored preferences.
    engine::Prefs::UseMemory();
    engine::World::Instance().BeginBuild();
    auto* root = engine::GameObject::Create("Main");
    root->AddComponent<RunContext>();
    auto* managers = engine::GameObject::Create("Managers", root);
    upgrades = engine::GameObject::Create("UpgradeManager", managers)->AddComponent<UpgradeManager>();
    content::FillHeroAndHatCatalogs(*upgrades);
    popup = engine::GameObject::Create("HeroesPopup", root)->AddComponent<HeroesPopup>();
    popup->charRoot = engine::GameObject::Create("CharRoot", root);
    engine::World::Instance().EndBuild();
    Frames(1);
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::Prefs::UseMemory();
  }
  // Looks the preview up again on each call, because showing another hero may replace it. Null
  // covers no preview, no outfit and no main hat alike, so the test asserts on it before reading
  // the mesh.
  const PlayersHat* WornHat() const {
    const NewCharUI* preview = popup->charInst.Get();
    const auto* outfit = preview ? preview->gameObject()->GetComponentInChildren<CharacterOutfit>(true) : nullptr;
    return outfit ? outfit->MainHat() : nullptr;
  }

  UpgradeManager* upgrades = nullptr;
  HeroesPopup* popup = nullptr;
};

TEST_F(HeroPreviewHatTest, TheWornHeroAndATriedOnTargetBothWearTheChosenHat) {
  const HatConfig* hat = upgrades->FindHatConfig(static_cast<PlayerHatType>(3));
  ASSERT_NE(hat, nullptr);
  ASSERT_NE(hat->playerHat, nullptr);
  upgrades->UnlockNewHat(*hat, SourceType::Free);
  upgrades->SetCurrentHat(hat->type);

  popup->UpdateMainCar(*upgrades->GetCurrentCharConfig());
  ASSERT_NE(WornHat(), nullptr);
  EXPECT_EQ(WornHat()->CurrentMesh(), hat->playerHat) << "the worn hero";
  EXPECT_TRUE(WornHat()->gameObject()->ActiveInHierarchy());

  // The hat is not chosen again here. Just the previewed template changes, so it has to pick up
  // the current hat by itself.
  popup->PreviewMainCar(content::HeroPreviewTemplates()[5], PlayerCharType::Player_1_6);
  ASSERT_NE(WornHat(), nullptr);
  EXPECT_EQ(WornHat()->CurrentMesh(), hat->playerHat) << "a wish target tried on";
}

}  // namespace
}  // namespace game
