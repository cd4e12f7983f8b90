// The heroes popup and the chest room drawn offscreen: their panels and buttons land where the
// thumb expects them, and the chosen hero stands on its stage behind the panel.
#include "content/ui/heroes_popup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "content/characters/hero_template.h"
#include "content/progression/hero_catalog.h"
#include "content/ui/chest_room.h"
#include "content/ui/hero_portraits.h"
#include "engine/ui/sprite_atlas.h"
#include "content/ui/main_screen.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/world.h"
#include "game/character/player_controller.h"
#include "game/player_data/player_manager.h"
#include "game/core/run_context.h"
#include "game/progression/upgrade_manager.h"
#include "game/ui/popups/chest_popup.h"
#include "tests/game/ui/framework/framework_fixture.h"
#include "tests/support/offscreen_gl.h"

namespace game {
namespace {

// Draws the real UI into an offscreen GL context and judges it by the pixels read back. The window
// is opened once for the suite, while each test binds it and builds its own tree of managers,
// camera, screens and popups. A test then shows a popup, advances time until it has settled, and
// measures with Share how much of a box has an expected colour.
class HeroesPopupRenderTest : public testing::FrameworkTest {
 protected:
  static void SetUpTestSuite() { testing_support::OffscreenGl::Open(); }
  static void TearDownTestSuite() { testing_support::OffscreenGl::Close(); }
  void SetUp() override {
    FrameworkTest::SetUp();
    // Without a window this fatal check ends SetUp and gtest skips the test body, so no drawing is
    // tried without a context. TearDown still runs.
    ASSERT_NE(testing_support::OffscreenGl::Window(), nullptr);
    testing_support::OffscreenGl::Bind();
    // Comes after the bind because the renderer needs a current context. TearDown removes it
    // before the base fixture takes its own things down.
    engine::UiRenderer::Install();
    engine::Prefs::UseMemory();
    Set(Keys::CurrentPlayerLevel, 2);
    engine::World::Instance().BeginBuild();
    auto* root = engine::GameObject::Create("Main");
    root->AddComponent<RunContext>();  // the preview dresses through it
    engine::GameObject* managers = engine::GameObject::Create("Managers", root);
    wallet = engine::GameObject::Create("PlayerManager", managers)->AddComponent<PlayerManager>();
    auto* upgrades = engine::GameObject::Create("UpgradeManager", managers)->AddComponent<UpgradeManager>();
    content::FillHeroAndHatCatalogs(*upgrades);
    content::BuildPlayerController(*managers);
    auto* cam = engine::GameObject::Create("Main Camera", root);
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    canvasObj->GetTransform().SetParent(&root->GetTransform());
    ui = content::BuildUiFramework(*canvasObj);
    content::BuildMainScreen(ui);
    parts = content::BuildHeroesFeature(ui, *managers, *root, nullptr);
    content::BuildChestRoom(ui);
    engine::World::Instance().EndBuild();
    Frames(2);
  }
  void TearDown() override {
    engine::UiRenderer::Uninstall();
    FrameworkTest::TearDown();
    engine::Prefs::UseMemory();
  }

  // Share of the canvas rectangle (reference pixels from the bottom-left) matching pred.
  template <class Pred>
  float Share(glm::vec2 from, glm::vec2 to, Pred pred) {
    int w = 0, h = 0;
    const std::vector<unsigned char> px = engine::Renderer::ReadPixels(w, h);
    // The width alone sets the scale for both axes. In an image 540 pixels wide k is 0.5, so the
    // box from (240, 700) to (520, 760) covers x 120 to 259 and y 350 to 379, which is 4200
    // pixels.
    const float k = static_cast<float>(w) / 1080.f;
    int hit = 0, all = 0;
    for (int y = static_cast<int>(from.y * k); y < static_cast<int>(to.y * k); ++y)
      for (int x = static_cast<int>(from.x * k); x < static_cast<int>(to.x * k); ++x, ++all)
        if (pred(testing_support::OffscreenGl::At(px, w, h, x, y))) ++hit;
    // A box that rounds to no pixels gives 0 instead of dividing by zero.
    return all ? static_cast<float>(hit) / static_cast<float>(all) : 0.f;
  }
  // Asks for a screenshot only when the named environment variable is set, its value being the
  // path. The frame runs either way, so the tests take the same steps with and without a dump.
  void Dump(const char* env) {
    if (const char* path = std::getenv(env)) engine::Renderer::RequestScreenshot(path);
    Frames(1);
  }

  content::UiFramework ui;
  content::HeroesPopupParts parts;
  PlayerManager* wallet = nullptr;
};

TEST_F(HeroesPopupRenderTest, TheShopPanelFillsTheBottomAndTheHeroStandsAboveIt) {
  ui.popupManager->ShowPopupWithId(PopupId::HeroesPopup);
  // Lets the opening play out, so the panel is sampled where it comes to rest.
  Advance(1.0);
  Dump("BULKRUN_GLTEST_DUMP_HEROES");
  // With a renderer, every hero's card carries its portrait (rendered once a process).
  EXPECT_EQ(content::HeroPortraitStudio::Rendered(), 16);
  const engine::ui::Sprite* portrait = engine::ui::SpriteAtlas::Instance().Find("UiHero_Player_1_1");
  ASSERT_NE(portrait, nullptr);
  EXPECT_EQ(portrait->Size(), glm::vec2(content::HeroPortraitStudio::kPortraitSize));
  // The tab strip's selected (orange) pill sits at the top of the panel.
  const auto orange = [](testing_support::Rgb c) { return c.r > 180 && c.g > 90 && c.g < 190 && c.b < 90; };
  EXPECT_GT(Share({240.f, 700.f}, {520.f, 760.f}, orange), 0.3f);
  // Something other than the backdrop stands on the stage above the panel: the hero.
  const auto notBackdrop = [](testing_support::Rgb c) { return c.r > 60 || c.g > 60 || c.b > 60; };
  EXPECT_GT(Share({400.f, 1000.f}, {680.f, 1500.f}, notBackdrop), 0.05f);
}

TEST_F(HeroesPopupRenderTest, ThePreviewStandsUndimmedInTheChosenHat) {
  auto* upgrades = UpgradeManager::Instance();
  const HatConfig* crown = upgrades->FindHatConfig(static_cast<PlayerHatType>(3));
  ASSERT_NE(crown, nullptr);
  upgrades->UnlockNewHat(*crown, SourceType::Free);
  upgrades->SetCurrentHat(crown->type);
  ui.popupManager->ShowPopupWithId(PopupId::HeroesPopup);
  Advance(1.0);
  Dump("BULKRUN_GLTEST_DUMP_HAT");
  // The stage's sky shows at full strength around the hero: nothing dims it.
  const auto sky = [](testing_support::Rgb c) { return c.r > 120 && c.b > 170; };
  // The strip ends at x 360, left of the box from x 400 where the shop test looks for the hero, so
  // it should be nearly all sky. Dimming would show at once: a half-black overlay turns a blue of
  // 220 into 110, below the 170 asked for.
  EXPECT_GT(Share({300.f, 1000.f}, {360.f, 1400.f}, sky), 0.8f);
}

TEST_F(HeroesPopupRenderTest, TheChestRoomShowsNineChests) {
  wallet->SetTotalKeys(3);
  ui.popupManager->ShowPopupWithId(PopupId::Chests);
  Advance(1.5);
  Dump("BULKRUN_GLTEST_DUMP_CHESTS");
  // Brown means red leads green by more than 30 and green leads blue: (150, 100, 60) passes, while
  // a grey of (150, 150, 150) does not.
  const auto wood = [](testing_support::Rgb c) { return c.r > 100 && c.r > c.g + 30 && c.g > c.b; };
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
      // The grid is centred on (540, 960), and y grows upwards, so row 0 is the top one. Row 0,
      // column 2 gives (810, 1220), sampled as a square of 120 reference pixels around that point.
      const glm::vec2 centre{540.f + 270.f * static_cast<float>(col - 1), 960.f + 260.f * static_cast<float>(1 - row)};
      EXPECT_GT(Share(centre - glm::vec2(60.f), centre + glm::vec2(60.f), wood), 0.2f);
    }
}

TEST_F(HeroesPopupRenderTest, TheChestRoomIsARoomOfItsOwnAndAnOpenedChestShowsItsGold) {
  // Something bright on the screen below: the room must hide it.
  auto* below = engine::GameObject::Create("Below", ui.screensRoot);
  auto* rect = below->AddComponent<engine::ui::RectTransform>();
  rect->Stretch();
  below->AddComponent<engine::ui::Image>()->SetSprite("White");
  wallet->SetTotalKeys(3);
  ui.popupManager->ShowPopupWithId(PopupId::Chests);
  Advance(1.5);
  const auto white = [](testing_support::Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; };
  EXPECT_LT(Share({0.f, 0.f}, {1080.f, 1920.f}, white), 0.01f) << "the screen below shows through the chest room";

  auto* popup = ui.popupManager->CurrentPopup();
  ASSERT_NE(popup, nullptr);
  auto* chests = dynamic_cast<ChestPopup*>(popup);
  ASSERT_NE(chests, nullptr);
  ChestItem* first = chests->_generatedItems.front().Get();
  // Calls the click handler directly, so no pointer input is needed. The half second that follows
  // must be enough for the chest's scale to return to within 0.05 of 1.
  first->OnItemClicked();
  Advance(0.5);
  Dump("BULKRUN_GLTEST_DUMP_CHEST_OPEN");
  EXPECT_TRUE(first->openedRoot.Get()->ActiveInHierarchy());
  EXPECT_TRUE(first->glowRoot.Get()->ActiveInHierarchy()) << "the lid flies open in a burst of light";
  EXPECT_NEAR(first->transform()->LocalScale().x, 1.f, 0.05f) << "the pop has settled";
}

}  // namespace
}  // namespace game
