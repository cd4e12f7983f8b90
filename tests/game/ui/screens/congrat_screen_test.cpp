/*
 * Checks how the level-complete screen turns a won run into coins and moves on to the next level.
 * The payout formula is tested by itself as a table. The other tests build a small Main scene,
 * move the level's record to Finished, then press buttons or let time pass, and read the wallet,
 * the screen's state and traced events such as payout, next_level and ad. Build has to run before
 * the helpers, which follow pointers it fills in, and stored flags and advert readiness are set
 * before it. Derived fixtures add a chest room, then a wish, to the same scene.
 */
#include "game/ui/screens/congrat_screen.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/scene/prefab.h"
#include "game/progression/upgrade_manager.h"
#include "game/progression/wish_manager.h"
#include "game/ui/popups/chest_popup.h"
#include "tests/game/progression/heroes_fixture.h"
#include "tests/game/ui/screens/end_screens_fixture.h"

namespace end_screens_testing {
namespace {

using States = CongratScreen::CongratStates;

// A simulated advert runs this long in the test runner.
constexpr double kAdSeconds = 3.5;

TEST(CongratPayoutTest, PayoutByFinale) {
  // A plain TEST has no fixture SetUp, so the reset is done here by hand.
  game::Trevik::ResetForTests();
  // The finale decides which of the three multipliers counts: Walls uses gemsXUP, Bonus uses
  // bonusXUP, Armwrestling uses xUp, and BossFight uses bonusXUP unless it is 0, when xUp steps
  // in.
  struct Case {
    const char* name;
    SequenceName finish;
    int gems;
    float gemsXUP, bonusXUP, xUp;
    int level;
    int coins;
  };
  // Many multipliers a row must ignore are 9, so choosing the wrong one shows: 30 gems at the
  // walls give 30 x 1.5 = 45, not 270. The floor is 10 coins, or 20 for Bonus: 3 boss gems make
  // 7.2 and pay 10, 3 bonus gems make 6 and pay 20. The first-level gift comes on top of the
  // floor, 10 + 100 = 110.
  const Case kCases[] = {
      {"walls at level 1 with no gems: the floor plus the first-level gift", SequenceName::Walls, 0, 1.5f, 0.f, 9.f, 1,
       110},
      {"walls later: no gift", SequenceName::Walls, 0, 1.5f, 0.f, 9.f, 2, 10},
      {"walls: gems times the last wall's multiplier, truncated", SequenceName::Walls, 7, 1.5f, 0.f, 9.f, 3, 10},
      {"walls above the floor", SequenceName::Walls, 30, 1.5f, 0.f, 9.f, 3, 45},
      {"bonus below the minimum pays the minimum", SequenceName::Bonus, 3, 9.f, 2.f, 9.f, 4, 20},
      {"bonus above it", SequenceName::Bonus, 50, 9.f, 2.5f, 9.f, 4, 125},
      {"bonus ignores the first-level gift and the wall multiplier", SequenceName::Bonus, 50, 9.f, 2.5f, 9.f, 1, 125},
      {"arm-wrestling takes the x-up multiplier", SequenceName::Armwrestling, 20, 9.f, 9.f, 1.25f, 2, 25},
      {"boss pays the bout's multiplier", SequenceName::BossFight, 3, 9.f, 2.4f, 1.25f, 5, 10},
      {"boss above the floor", SequenceName::BossFight, 20, 9.f, 2.4f, 1.25f, 5, 48},
      {"boss without a bout record takes the x-up multiplier", SequenceName::BossFight, 20, 9.f, 0.f, 1.25f, 5, 25},
      {"a product past the int range is clamped", SequenceName::Armwrestling, 2000000000, 1.f, 1.f, 100.f, 2,
       std::numeric_limits<int>::max()},
      {"a multiplier that is not a number counts as nothing", SequenceName::BossFight, 10, 1.f, 1.f,
       std::numeric_limits<float>::quiet_NaN(), 2, 10},
  };
  for (const auto& c : kCases) {
    // Names the row in a failure message; EXPECT_EQ does not stop the loop, so the later rows
    // still run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CongratScreen::CalculatePayout(c.finish, c.gems, c.gemsXUP, c.bonusXUP, c.xUp, c.level), c.coins);
  }
}

// Shared helpers for a won level. Screen() and the button lookups go through screens.congrat, so
// they work only after Build, and after a second Build they reach the new screen.
class CongratTest : public EndScreensTest {
 protected:
  CongratScreen& Screen() { return *screens.congrat; }
  engine::GameObject* Obj() { return screens.congrat->gameObject(); }
  // Buttons are found by their path under the screen. ButtonAt gives null when the object or its
  // Button is missing, so renaming a node in the screen's tree breaks the tests that press it.
  engine::ui::Button* Treble() { return ButtonAt(Obj(), "Bottom/XCollectOffer/Group/Button"); }
  engine::ui::Button* Decline() { return ButtonAt(Obj(), "Bottom/NoThx"); }
  engine::ui::Button* ChestButton() { return ButtonAt(Obj(), "Bottom/ChestButton"); }
  engine::ui::Button* ClaimButton() { return ButtonAt(Obj(), "Bottom/ClaimButton"); }

  // The level is won: its record reaches Finished, which opens the screen.
  void Win(int gems = 0) {
    // Gems go in before the state change, because reaching Finished is what opens the screen that
    // reports them.
    Level().GemsLooted = gems;
    Level().SetLevelState(LevelDataState::Finished);
    Settle();
    // A fatal assertion in a helper returns only from the helper; the calling test carries on.
    ASSERT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Congrat);
  }

  std::vector<nlohmann::json> Payouts() { return Traced("payout"); }
};

TEST_F(CongratTest, FirstLevelFreeTrebleWithoutVideoOrDeclineLink) {
  // With no video ready, a visible treble can only come from the first-level rule.
  SetReady("level_win_mfzs", false);
  Build(1);
  Win(0);
  // Level 1 ends at the walls: no gems pay the floor of 10, and the gift of 100 makes 110.
  EXPECT_EQ(Screen().gemsLooted->String(), "+110");
  EXPECT_EQ(Screen().CurrentState, States::NextLevel);
  EXPECT_EQ(PlayerManager::PlayerLevel(), 2) << "the player level rises as the screen opens";
  ASSERT_TRUE(Shown(Treble()->gameObject())) << "the first level shows the treble even with no video ready";
  EXPECT_EQ(Screen().xCollectText->String(), "三倍领取");

  Advance(Trevik::gameConfig().noThxDelay + 1.0);
  EXPECT_FALSE(Shown(Screen().noThxRoot)) << "no decline link at level 1";

  ASSERT_TRUE(Treble()->Press());
  ASSERT_TRUE(UntilTraced("next_level", 1));
  // The treble multiplies the whole payout, gift included: 3 x 110 = 330.
  EXPECT_EQ(wallet->Coins(), 330);
  EXPECT_EQ(Get(Keys::FreeTrebel), 1);
  EXPECT_TRUE(Ads("ShowVideo").empty()) << "the first treble is free";
  ASSERT_EQ(Payouts().size(), 1u);
  EXPECT_EQ(Payouts()[0]["coins"], 330);
  EXPECT_EQ(Payouts()[0]["tripled"], true);
  EXPECT_EQ(Payouts()[0]["finish"], "Walls");

  Treble()->Press();  // a tap while the screen leaves
  // UntilTrace waits for one more line than there is now. Build has already traced the first load,
  // so this one is the load of level 2.
  ASSERT_TRUE(UntilTrace("level_loaded"));
  Settle();
  EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Main);
  EXPECT_EQ(wallet->Coins(), 330) << "one collect per visit";
  EXPECT_EQ(Level().FinishType, SequenceName::Armwrestling) << "the next level is level 2";
  EXPECT_TRUE(Ads("ShowBanner").size() == 1) << "level 2 is above firstIntAfter: the banner comes with it";
}

// Readiness and result are separate: ready decides whether the button is offered, result decides
// how a video that plays ends. The coins are the wallet's total once the next level has started.
struct TrebleCase {
  const char* name;
  bool ready;
  ADResult result;
  int coins;
};

// Runs the scene of CongratTest once for each TrebleCase.
class LaterTrebleTest : public CongratTest, public ::testing::WithParamInterface<TrebleCase> {};

TEST_P(LaterTrebleTest, NeedsTheVideoAndAFailedOnePaysNothing) {
  const TrebleCase& c = GetParam();
  // Marks the free treble as already taken, so this one depends on the video.
  Set(Keys::FreeTrebel, 1);
  SetReady("level_win_mfzs", c.ready);
  ADManager::Instance().SetResult("level_win_mfzs", c.result);
  Build(3);
  Win(0);
  ASSERT_EQ(Screen().CurrentState, States::NextLevel);
  // A later level shows the treble only while its video can play.
  ASSERT_EQ(Shown(Screen().xCollectVideo->mainButton->gameObject()), c.ready);
  if (c.ready)
    ASSERT_TRUE(Treble()->Press());
  else
    Screen().OnNextBtnClicked();  // the same call the button makes
  ASSERT_TRUE(UntilTraced("next_level", 1)) << "the next level starts whatever the video did";
  // Level 3 with no gems pays 10, so a video played through gives 3 x 10 = 30. Without it the
  // player gets 0, not the plain 10.
  EXPECT_EQ(wallet->Coins(), c.coins);
  // The video is asked for even when it is not ready, so that case also traces one call.
  EXPECT_EQ(Ads("ShowVideo").size(), 1u);
}

// The lambda makes the case name the test's suffix; GoogleTest accepts only letters, digits and
// underscores there, so a new name must have no spaces.
INSTANTIATE_TEST_SUITE_P(Videos, LaterTrebleTest,
                         ::testing::Values(TrebleCase{"PlaysThrough", true, ADResult::Success, 30},
                                           TrebleCase{"Fails", true, ADResult::Failed, 0},
                                           TrebleCase{"NotReady", false, ADResult::Success, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CongratTest, DeclineLinkComesLateAndPaysThePlainPayoutOnce) {
  SetReady("level_win_mfzs", true);
  Build(3);
  Win(0);
  // The screen has been up for under a second.
  EXPECT_FALSE(Shown(Screen().noThxRoot));
  // Together with the time since opening this stays under two seconds, so the check below needs a
  // noThxDelay longer than that.
  Advance(1.0);
  EXPECT_FALSE(Shown(Screen().noThxRoot)) << "hidden for noThxDelay seconds";
  Advance(Trevik::gameConfig().noThxDelay);
  ASSERT_TRUE(Shown(Screen().noThxRoot));
  EXPECT_EQ(Screen().nothxText->String(), "继续");

  ASSERT_TRUE(Decline()->Press());
  Decline()->Press();
  ASSERT_TRUE(UntilTraced("next_level", 1));
  // Gives an advert time to finish, so a late second credit from the extra tap would show in the
  // wallet.
  Advance(kAdSeconds);
  EXPECT_EQ(wallet->Coins(), 10);
  ASSERT_EQ(Payouts().size(), 1u);
  EXPECT_EQ(Payouts()[0]["tripled"], false);
  EXPECT_TRUE(Ads("ShowVideo").empty());
  // The channel allows an interstitial at every level from 1 by default: the won level 3 gets one.
  EXPECT_EQ(Ads("ShowInterstitial"), std::vector<std::string>{"level_win"});
}

TEST_F(CongratTest, BonusFinaleBelowTheMinimumPaysTwentyWithMoneyConfetti) {
  Build(4);
  // The scene's world table decides the finale of each level; this stops the test early if level 4
  // is no longer a Bonus.
  ASSERT_EQ(Level().FinishType, SequenceName::Bonus);
  // Set before Win, since the offer is made as the screen opens. 3 gems x 2.0 = 6, which is raised
  // to the Bonus minimum of 20.
  Level().bonusXUP = 2.f;
  Win(3);
  EXPECT_EQ(Screen().gemsLooted->String(), "+20");
  EXPECT_TRUE(Shown(Screen()._moneyConfetti));
  EXPECT_FALSE(Shown(Screen()._confetti));
  ASSERT_FALSE(Traced("payout_offer").empty());
  EXPECT_EQ(Traced("payout_offer").back()["multiplier"], 2.f);
  // The parts under the payout: the run's gems at the bout's multiplier, and the keys.
  EXPECT_EQ(Screen().gemsCountText->String(), "3");
  EXPECT_EQ(Screen().multiplierText->String(), "X2.0");
  EXPECT_EQ(Screen().keysText->String(), "0/3");
  ASSERT_FALSE(Traced("congrat_payout_parts").empty());
  const nlohmann::json parts = Traced("congrat_payout_parts").back();
  EXPECT_EQ(parts["gems"], "3");
  EXPECT_EQ(parts["multiplier"], "X2.0");
  EXPECT_EQ(parts["keys"], "0/3");
  EXPECT_EQ(parts["coins"], 20);
}

TEST_F(CongratTest, KeySlotsLightForTheKeysHeldAfterTheSceneIsBuiltAgain) {
  // Counts slots drawn fully opaque; an empty reference counts as unlit. It asks Screen() on each
  // call, so after the rebuild it looks at the new screen.
  auto lit = [this] {
    int n = 0;
    for (const auto& slot : Screen().keySlots) n += slot && slot->Color().a == 1.f;
    return n;
  };
  Build(3, 0, 2);
  Win(0);
  ASSERT_EQ(Screen().keySlots.size(), 3u);
  EXPECT_EQ(lit(), 2);
  EXPECT_EQ(Screen().keysText->String(), "2/3");
  // Main -> another scene -> Main: the new screen's own slots show the keys, not the old ones'.
  engine::Destroy(sceneRoot);
  // One frame lets the destruction take effect; the old context must be gone before another scene
  // is built.
  Frames(1);
  ASSERT_EQ(RunContext::Current(), nullptr);
  // Builds a second scene in the same test and repoints the fixture's members. It holds one key
  // instead of two, so slots left from the old screen would give a different count.
  Build(3, 0, 1);
  EXPECT_EQ(RunContext::Current(), run);
  Win(0);
  EXPECT_EQ(lit(), 1);
}

// The chest room as the screen sees it: a popup of that id that keeps the close action it is given.
class ChestRoomSpy : public GUIPopup {
 public:
  void Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) override {
    // Read before args is moved into the base call, after which the pointer is empty. Arguments of
    // another type leave onClose as it was.
    if (auto* chest = dynamic_cast<ChestPopupArgs*>(args.get())) onClose = chest->OnClosePopup;
    GUIPopup::Show(std::move(args), immediately, std::move(action));
  }
  // Empty until the popup is shown with chest arguments; a test calls it to play the part of the
  // player closing the room.
  std::function<void()> onClose;
};

class ChestRoomTest : public CongratTest {
 protected:
  // Build calls this after the interface exists and before the scene wakes, so popupsRoot is set
  // and the popup is registered in time.
  void AddToScene(engine::GameObject&) override {
    auto* obj = engine::GameObject::Create("ChestRoom", ui.popupsRoot);
    obj->AddComponent<engine::ui::RectTransform>()->Stretch();
    chests = obj->AddComponent<ChestRoomSpy>();
    content::RegisterPopup(*chests, PopupId::Chests);
  }
  ChestRoomSpy* chests = nullptr;
};

TEST_F(ChestRoomTest, ThreeKeysOpenTheChestRoomAndPayWhenGoingOn) {
  Build(3, 0, 3);
  Win(0);
  EXPECT_EQ(Screen().CurrentState, States::ChestRoom);
  EXPECT_TRUE(Shown(ChestButton()->gameObject()));
  EXPECT_FALSE(Shown(Screen().xCollectVideo)) << "no treble offer before the chest room";
  EXPECT_EQ(wallet->Coins(), 0) << "nothing credited until the player goes on";
  auto* slots = Screen().gameObject()->Find("Center/Keys");
  ASSERT_NE(slots, nullptr);
  for (const auto& slot : slots->Children())
    EXPECT_EQ(slot->GetComponent<engine::ui::Image>()->Color().a, 1.f) << "three keys held";

  ASSERT_TRUE(ChestButton()->Press());
  EXPECT_EQ(wallet->Coins(), 10);
  ChestButton()->Press();
  EXPECT_EQ(wallet->Coins(), 10) << "a second tap neither pays nor opens again";
  EXPECT_TRUE(Traced("next_level").empty()) << "the next level waits for the chests popup";
  // The press only starts the popup; time has to pass before the spy has been shown and holds its
  // close action.
  Settle();
  ASSERT_TRUE(chests->onClose) << "the room was shown with the next level as its close";
  chests->onClose();
  EXPECT_EQ(Traced("next_level").size(), 1u);
}

TEST_F(CongratTest, ChestRoomWithoutTheChestFeatureGoesStraightOn) {
  Build(3, 0, 3);
  Win(0);
  // CongratTest registers no chest popup, so this press pays and traces next_level at once, with
  // no frames in between.
  ASSERT_TRUE(ChestButton()->Press());
  EXPECT_TRUE(Logged(engine::LogType::Warning, "the scene has no chest room popup"));
  EXPECT_EQ(Traced("next_level").size(), 1u);
  EXPECT_EQ(wallet->Coins(), 10);
}

// The real wish and heroes catalog in the scene, a locked hero wished for at 40, and a chest room.
class WishTest : public ChestRoomTest {
 protected:
  // The base call comes first so that wish tests have the chest room too.
  void AddToScene(engine::GameObject& root) override {
    ChestRoomTest::AddToScene(root);
    upgrades = engine::GameObject::Create("UpgradeManager", &root)->AddComponent<UpgradeManager>();
    upgrades->_unlockCharData = game_testing::TestHeroCatalog();
    wish = engine::GameObject::Create("WishManager", &root)->AddComponent<WishManager>();
    wish->CharList = {&preview_};
  }
  // Hides the base Build, which is not virtual; the wish can be chosen only once the scene and its
  // managers are up.
  void Build(int playerLevel, int coins = 0, int keys = 0) {
    CongratTest::Build(playerLevel, coins, keys);
    // Selects the wish, then adds progress in the manager's own steps until it reaches
    // progressAtStart.
    wish->SetCurSelect(WishManager::Target{2, kTarget});
    while (wish->Progress(kTarget) < progressAtStart) wish->AddProgressTo(kTarget);
  }
  float Progress() const { return wish->Progress(kTarget); }
  bool Cleared() const { return !wish->HasTarget(); }
  // Looks for the preview by the name given to preview_, so the two must stay the same; a missing
  // slot counts as none.
  int Spawned() const {
    auto* slot = screens.congrat->newCharSlot.Get();
    return slot && slot->gameObject()->Find("NewCharPreview") ? 1 : 0;
  }

  static constexpr PlayerCharType kTarget = PlayerCharType::Player_1_3;
  // Build reads this, so a test that wants another start must set it first.
  float progressAtStart = 40.f;
  UpgradeManager* upgrades = nullptr;
  WishManager* wish = nullptr;

 private:
  // CharList holds a raw pointer to this prefab, so it lives in the fixture and outlasts the
  // scene.
  engine::Prefab preview_{"NewCharPreview", [](engine::GameObject&) {}};
};

TEST_F(WishTest, MovesOnByItselfAndATapBeforeCountsSeparately) {
  Build(3);
  Win(0);  // the screen has been up for under a second
  EXPECT_EQ(Screen().CurrentState, States::Claim);
  // Opening the screen has already added a step: 40 becomes 60, and the bar then fills to 0.6.
  EXPECT_EQ(Progress(), 60.f);
  Advance(1.5);
  EXPECT_NEAR(Screen().newCharProgress->FillAmount(), 0.6f, 1e-4f) << "the bar has reached the new progress";
  ASSERT_TRUE(ClaimButton()->Press());
  EXPECT_EQ(Screen().CurrentState, States::NextLevel) << "the tap led to the treble offer";
  EXPECT_TRUE(Shown(Screen().xCollectVideo));
  Advance(2.0);  // past 3.5 s: the timed call advances once more, into the collect
  ASSERT_TRUE(UntilTraced("next_level", 1));
  EXPECT_EQ(Payouts().size(), 1u);
  EXPECT_FALSE(Cleared()) << "an unfinished wish stays selected";
}

TEST_F(WishTest, NoHeroLeftToUnlockGoesStraightToTheTrebleOffer) {
  Build(3);
  std::vector<PlayerCharType> all;
  for (int i = 1; i <= 16; ++i) all.push_back(static_cast<PlayerCharType>(i));
  upgrades->SetUnlockedChars(all);
  ASSERT_FALSE(upgrades->IsNextCharUnlockAvailable());
  Win(0);
  EXPECT_EQ(Screen().CurrentState, States::NextLevel);
  EXPECT_FALSE(Shown(Screen().newCharRoot));
  EXPECT_EQ(Progress(), 40.f) << "no wish step without a hero to unlock";
}

TEST_F(WishTest, CompletedWishWithThreeKeysShowsTheHeroThenPaysOnceInTheChestRoom) {
  // One step below completion, so this win finishes the wish.
  progressAtStart = 80.f;
  Build(3, 0, 3);
  Win(0);
  Advance(3.0);  // the timed advance
  EXPECT_EQ(Spawned(), 1);
  EXPECT_TRUE(Shown(Screen().GeneratedChar.Get()));
  EXPECT_EQ(Screen().CurrentState, States::ChestRoom) << "the chest room is next";
  ASSERT_TRUE(ClaimButton()->Press());
  EXPECT_EQ(wallet->Coins(), 10);
  EXPECT_TRUE(Cleared()) << "the completed wish is cleared";
  Settle();
  ASSERT_TRUE(chests->onClose);
  // Closing the room goes on to the next level; the payout was credited at the claim press and
  // must not come again.
  chests->onClose();
  Settle();
  EXPECT_EQ(wallet->Coins(), 10) << "the wish path into the chest room credits the payout once";
  EXPECT_EQ(Payouts().size(), 1u);
  EXPECT_EQ(Screen().GeneratedChar.Get(), nullptr) << "the preview goes with the screen";
}

}  // namespace
}  // namespace end_screens_testing
