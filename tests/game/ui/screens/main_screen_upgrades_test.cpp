/*
 * Checks the upgrade buttons of the main screen against a real UpgradeManager and wallet, from the
 * stored levels to what the player sees and pays. Refresh writes levels and coins and then raises
 * the manager's event, and the screen answers by choosing money or video buttons, hints, captions
 * and prices. No level or hero is built, so the tests cover only the link between the manager and
 * the screen.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "content/ui/main_screen.h"
#include "content/ui/ui_framework.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/progression/upgrade_manager.h"
#include "tests/game/ui/framework/framework_fixture.h"

namespace game {
namespace {

class MainScreenUpgradesTest : public testing::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    engine::Prefs::UseMemory();
    Set(Keys::CurrentPlayerLevel, 5);
    // The managers and the screen are created in one build, so they all exist by the time any of
    // them wakes and looks for another.
    engine::World::Instance().BeginBuild();
    wallet = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    upgrades = engine::GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
    ui = content::BuildUiFramework(*canvasObj);
    screen = content::BuildMainScreen(ui).screen;
    engine::World::Instance().EndBuild();
    Advance(1.0);
  }
  void TearDown() override {
    FrameworkTest::TearDown();
    engine::Prefs::UseMemory();
  }
  // Levels and coins as the gym room would leave them, then the buttons refreshed.
  void Refresh(int power, int xup, int body, int coins) {
    Set(Keys::FitUpLevel0, power);
    Set(Keys::FitUpLevel2, xup);
    Set(Keys::XUpBody, body);
    wallet->SetCoins(coins);
    UpgradeManager::OnUpgradeUp.Raise();
  }
  static bool Active(engine::GameObject* obj) { return obj && obj->ActiveInHierarchy(); }

  PlayerManager* wallet = nullptr;
  UpgradeManager* upgrades = nullptr;
  content::UiFramework ui;
  MainScreen* screen = nullptr;
};

TEST_F(MainScreenUpgradesTest, PoorPlayerPastTheVideoLevelsGetsVideoButtonsWithPulsingHints) {
  // The limit is read from the configuration rather than written as a number. Both levels are set
  // past it, since one alone would keep the money buttons, and x-up is set one higher than power
  // so the power hint is due.
  const int vid = Trevik::gameConfig().vidBtnLevels;
  Refresh(vid + 1, vid + 2, 3, 0);
  EXPECT_EQ(screen->powerBtnState, MainScreen::UpgradeButtonsState::Video);
  EXPECT_EQ(screen->xBtnState, MainScreen::UpgradeButtonsState::Video);
  EXPECT_TRUE(Active(screen->powerVideoRoot.Get()));
  EXPECT_FALSE(Active(screen->powerMoneyRoot.Get()));
  EXPECT_TRUE(Active(screen->powerHint.Get())) << "x > p";
  float peak = 0.f;
  // The hint's scale rises and falls, so a single reading could catch it near 1. The largest value
  // over 40 frames shows that it really pulses.
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    peak = std::max(peak, screen->powerHint->transform()->LocalScale().x);
  }
  EXPECT_GT(peak, 1.04f) << "the hint pulses";

  // The same purse below the video levels: money buttons, and no hint that cannot be paid.
  Refresh(2, 3, 3, 0);
  EXPECT_EQ(screen->powerBtnState, MainScreen::UpgradeButtonsState::Money);
  EXPECT_TRUE(Active(screen->powerMoneyRoot.Get()));
  EXPECT_FALSE(Active(screen->powerVideoRoot.Get()));
  EXPECT_FALSE(Active(screen->powerHint.Get()));
  // A hidden hint must also be back at scale 1, or it would reappear later at the size where its
  // pulse was cut off.
  EXPECT_FLOAT_EQ(screen->powerHint->transform()->LocalScale().x, 1.f);
}

// A million coins keep both upgrades affordable, so the hints don't depend on the prices. Expected
// texts are formatted from the manager's own figures, so the test holds when the price table is
// retuned, but not if the screen looks up a neighbouring level.
TEST_F(MainScreenUpgradesTest, ButtonsShowTheManagersLevelsAndPrices) {
  Refresh(4, 6, 2, 1000000);
  EXPECT_EQ(screen->powerCost->String(), fmt::format("{:.0f}", upgrades->GetCostForPowerUpgrade(4)));
  EXPECT_EQ(screen->xupCost->String(), fmt::format("{:.0f}", upgrades->GetCostForXUpUpgrade(6)));
  EXPECT_EQ(screen->xupText->String(), fmt::format("X {:.1f}", upgrades->GetValueForXUpUpgrade(6)));
  EXPECT_TRUE(Active(screen->powerHint.Get()));
  EXPECT_TRUE(Active(screen->xHint.Get()));
}

// Level 1 costs 100, so 150 coins leave 50, and the button moves on to level 2 and its price of
// 200. The scale event must be raised once, as it is what tells the rest of the game to resize the
// body.
TEST_F(MainScreenUpgradesTest, BuyingTheBodyGoesThroughTheManager) {
  Refresh(1, 1, 1, 150);
  int grown = 0;
  auto sub = MainScreen::OnUpgradeBodyScale.Subscribe([&grown] { ++grown; });
  screen->OnUpgradeBody();
  EXPECT_EQ(UpgradeManager::XUpBody(), 2);
  EXPECT_EQ(wallet->Coins(), 50);
  EXPECT_EQ(grown, 1);
  EXPECT_EQ(screen->bodyText->String(), "等级:2");
  EXPECT_EQ(screen->bodyCost->String(), "200");
}

// Power and x-up are not sold on this screen: a tap only shows a tip, and both levels stay at 1.
TEST_F(MainScreenUpgradesTest, FreshSaveShowsPowerLevelOneAndTapsPointToTheGym) {
  Refresh(1, 1, 1, 0);
  EXPECT_EQ(screen->powerText->String(), "关卡 1");
  EXPECT_EQ(UpgradeManager::XPowerLevel(), 1);
  EXPECT_EQ(screen->powerCost->String(), fmt::format("{:.0f}", upgrades->GetCostForPowerUpgrade(1)));

  // The tip must be hidden before each tap, or one left over from the previous button would pass
  // for a new one. The two-second wait lets it vanish before the next button is tried.
  const auto tapShowsTheGymTip = [this](const char* button, auto tap) {
    ASSERT_FALSE(Active(screen->gymTip->gameObject())) << button;
    tap();
    EXPECT_TRUE(Active(screen->gymTip->gameObject())) << button;
    EXPECT_EQ(UpgradeManager::XPowerLevel(), 1) << button << ": a tap buys nothing";
    EXPECT_EQ(UpgradeManager::XUpLevel(), 1) << button;
    Advance(2.0);
    EXPECT_FALSE(Active(screen->gymTip->gameObject())) << button << ": the tip goes by itself";
  };
  tapShowsTheGymTip("power", [this] { screen->OnUpgradePowerClick(); });
  tapShowsTheGymTip("x-up", [this] { screen->OnUpgradeXUpClick(); });
}

}  // namespace
}  // namespace game
