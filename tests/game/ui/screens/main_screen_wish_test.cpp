// The main screen opens the heroes popup to choose a wish target on its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/ui/main_screen.h"
#include "content/ui/ui_framework.h"
#include "engine/prefs/prefs.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/progression/wish_manager.h"
#include "game/ui/screens/main_screen.h"
#include "tests/game/progression/heroes_fixture.h"
#include "tests/game/ui/framework/framework_fixture.h"

namespace game {
namespace {

// Stands in for the heroes popup: keeps what it was opened with.
class SpyHeroesPopup : public GUIPopup {
 public:
  // Null until the first Show, so a test has to check it before reading the fields.
  std::shared_ptr<PopupArgs> args;
  int shown = 0;
  // Records the call, then still runs the base Show with the same arguments, so the popup opens
  // like a real one and the completion action is handed on.
  void Show(std::shared_ptr<PopupArgs> a, bool immediately, Action action) override {
    args = a;
    ++shown;
    GUIPopup::Show(a, immediately, std::move(action));
  }
};

class MainScreenWishTest : public testing::FrameworkTest {
 protected:
  void TearDown() override {
    FrameworkTest::TearDown();
    engine::Prefs::UseMemory();
  }
  // Puts the level and guide flag into memory prefs before any manager exists, then creates the
  // objects between BeginBuild and EndBuild. A case is set up entirely by these three arguments,
  // and the screen itself is not shown yet.
  void Build(int level, bool guide2, bool target) {
    engine::Prefs::UseMemory();
    Set(Keys::CurrentPlayerLevel, level);
    Set(Keys::HeroGuide2OnOff, guide2 ? 1 : 0);
    engine::World::Instance().BeginBuild();
    engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    auto* upgrades = engine::GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
    upgrades->_unlockCharData = game_testing::TestHeroCatalog();
    wish = engine::GameObject::Create("WishManager")->AddComponent<WishManager>();
    ui = content::BuildUiFramework(*canvasObj);
    auto* popupObj = engine::GameObject::Create("HeroesPopup", ui.popupsRoot);
    popupObj->AddComponent<engine::ui::RectTransform>()->Stretch();
    spy = popupObj->AddComponent<SpyHeroesPopup>();
    // Registered under the real popup's id before the main screen is built, so a request to open
    // that id lands on the spy.
    content::RegisterPopup(*spy, PopupId::HeroesPopup);
    screen = content::BuildMainScreen(ui).screen;
    engine::World::Instance().EndBuild();
    // The target is set before the test shows the screen, so the choice already exists when the
    // screen decides whether to ask.
    if (target) wish->SetCurSelect(WishManager::Target{3, PlayerCharType::Player_1_4});
    Advance(1.0);
  }
  content::UiFramework ui;
  // Raw pointers filled in by Build and null before it; the fixture never deletes them.
  MainScreen* screen = nullptr;
  WishManager* wish = nullptr;
  SpyHeroesPopup* spy = nullptr;
};

struct WishCase {
  const char* name;
  int level;
  bool guide2;
  bool target;
  bool opens;
};

class MainScreenWishChoiceTest : public MainScreenWishTest, public ::testing::WithParamInterface<WishCase> {};

TEST_P(MainScreenWishChoiceTest, OpensOnOddLevelsFromThreeOnceTheFreeVideoWasUsed) {
  const WishCase& c = GetParam();
  Build(c.level, c.guide2, c.target);
  // The extra second, 60 frames at the default step, leaves time for a popup that opens some
  // frames after Show.
  screen->Show(true, {});
  Advance(1.0);
  // An exact count, so opening twice fails as well as not opening.
  EXPECT_EQ(spy->shown, c.opens ? 1 : 0);
  if (c.opens) {
    // The assert ends the test here on null, before the next lines dereference the arguments.
    ASSERT_TRUE(spy->args);
    EXPECT_TRUE(spy->args->NeedWish);
    EXPECT_TRUE(spy->args->CallBack);
  }
}

// Each closed case breaks one condition: 4 is even, 1 is odd but below 3, and the last two use
// level 3, which opens in the first row, with the guide flag off or a target already set.
INSTANTIATE_TEST_SUITE_P(Cases, MainScreenWishChoiceTest,
                         ::testing::Values(WishCase{"level3", 3, true, false, true},
                                           WishCase{"level5", 5, true, false, true},
                                           WishCase{"evenLevel", 4, true, false, false},
                                           WishCase{"level1", 1, true, false, false},
                                           WishCase{"guideNotDone", 3, false, false, false},
                                           WishCase{"targetChosen", 3, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
