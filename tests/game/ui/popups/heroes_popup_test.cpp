// The heroes popup over a small hand-built shop: selecting, wishing, the video unlock and closing.
#include "game/ui/popups/heroes_popup.h"

#include <gtest/gtest.h>

#include "game/core/run_context.h"
#include "game/player_data/player_manager.h"
#include "game/progression/mission_manager.h"
#include "game/progression/wish_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "tests/game/progression/heroes_fixture.h"

namespace game {
namespace {

// Joins a HeroesPopup, a WishManager and two shop tabs by hand. The tests tap items and call the
// popup's button handlers directly, then look at the wallet, the upgrades, the stored keys and the
// trace.
class HeroesPopupTest : public game_testing::HeroesTest {
 protected:
  void SetUp() override {
    HeroesTest::SetUp();
    wallet = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    upgrades = MakeUpgrades();
    popup = engine::GameObject::Create("HeroesPopup")->AddComponent<HeroesPopup>();
    wish = engine::GameObject::Create("WishManager")->AddComponent<WishManager>();
    wish->heroesCards = popup;
    wishBtns = engine::GameObject::Create("WishBtns");
    // Starts hidden, so a test that finds the buttons active knows that a tap on a locked hero
    // showed them.
    wishBtns->SetActive(false);
    wish->WishBtns.push_back(wishBtns);

    heroes = AddTab<ShopTabHeroes>("Heroes", ShopTabType::Characters);
    hats = AddTab<ShopTabHats>("Hats", ShopTabType::Hats);
    // Two pages of eight heroes. Index runs from 0 to 15 across both and the type value is Index +
    // 1: page 1, slot 1 has Index 9 and type value 10, which is Player_2_2.
    for (int p = 0; p < 2; ++p) {
      CharSelectPage page;
      for (int j = 0; j < 8; ++j) {
        auto* item = engine::GameObject::Create("Hero", heroes->gameObject())->AddComponent<CharSelectItem>();
        item->Index = p * 8 + j;
        item->playerCharType = static_cast<PlayerCharType>(item->Index + 1);
        item->selector = engine::GameObject::Create("Selector", item->gameObject());
        page.push_back(item);
        // The same item goes into the tab's page and into this flat list. Item() looks up by
        // position in the flat list, so the order of adding must match Index.
        popup->CharSelectItems.push_back(item);
      }
      heroes->_pageItems.push_back(page);
    }
    // Unlike the heroes, the hat items get no type or index here; the tests reach them by page and
    // slot.
    for (int p = 0; p < 3; ++p) {
      HatSelectPage page;
      for (int j = 0; j < 8; ++j)
        page.push_back(engine::GameObject::Create("Hat", hats->gameObject())->AddComponent<HatSelectItem>());
      hats->_pageItems.push_back(page);
    }
    popup->coinsTextTip = engine::GameObject::Create("Tip")->AddComponent<engine::ui::RectTransform>();
    popup->coinsTip = engine::GameObject::Create("TipText")->AddComponent<engine::ui::Text>();
  }

  // Links both ways: the tab knows its popup, and the popup finds the tab through a page config
  // that carries its type.
  template <class Tab>
  Tab* AddTab(const char* name, ShopTabType type) {
    auto* tab = engine::GameObject::Create(name)->AddComponent<Tab>();
    tab->mainPopupLink = popup;
    ShopPageConfig cfg;
    cfg.type = type;
    cfg.shopTab = tab;
    popup->_pageConfigs.push_back(cfg);
    return tab;
  }

  // Each opening gets fresh arguments whose callback adds to callbacks, so a test can tell how
  // many visits have reported back.
  void Open(bool needWish = false) {
    auto args = std::make_shared<PopupArgs>();
    args->NeedWish = needWish;
    args->CallBack = [this] { ++callbacks; };
    popup->Show(args, true, {});
  }
  void Close() { popup->Hide(true, {}); }
  CharSelectItem* Item(int index) { return popup->CharSelectItems[static_cast<std::size_t>(index)].Get(); }
  // Looks at the latest heroes_popup trace only, so it speaks of the last close. It is false when
  // there is no such line or the line has no replaced field.
  bool Replaced() {
    const auto hidden = Traced("heroes_popup");
    return !hidden.empty() && hidden.back().value("replaced", false);
  }

  PlayerManager* wallet = nullptr;
  UpgradeManager* upgrades = nullptr;
  HeroesPopup* popup = nullptr;
  WishManager* wish = nullptr;
  engine::GameObject* wishBtns = nullptr;
  ShopTabHeroes* heroes = nullptr;
  ShopTabHats* hats = nullptr;
  int callbacks = 0;
};

TEST_F(HeroesPopupTest, ClosingReplacesTheRunningHeroOnlyAfterAChange) {
  upgrades->UnlockNewChar(*upgrades->FindCharConfig(PlayerCharType::Player_1_3), false);
  // Set after the unlock, so the visit starts with Player_1_1 worn whatever the unlock does to the
  // current hero.
  upgrades->SetCurrentChar(PlayerCharType::Player_1_1);
  Open();
  // Opening already marks the worn hero's item as the last one clicked, without a tap.
  EXPECT_EQ(heroes->LastClicked(), Item(0));
  Close();
  EXPECT_FALSE(Replaced());
  EXPECT_EQ(callbacks, 1);

  Open();
  Item(2)->OnItemClicked();
  EXPECT_EQ(upgrades->CurrentChar(), PlayerCharType::Player_1_3);
  EXPECT_TRUE(Item(2)->selector.Get()->ActiveSelf());
  EXPECT_FALSE(Item(0)->selector.Get()->ActiveSelf());
  Close();
  EXPECT_TRUE(Replaced());
}

TEST_F(HeroesPopupTest, TappingALockedHeroMakesItTheTargetAndShowsTheWishButtons) {
  Open();
  Item(5)->OnItemClicked();
  ASSERT_TRUE(wish->HasTarget());
  EXPECT_EQ(wish->CurSelect()->type, PlayerCharType::Player_1_6);
  // The stored selection is the item's index, 5, and not the type value, 6.
  EXPECT_EQ(Get(Keys::WishCharSelect), 5);
  EXPECT_EQ(engine::Prefs::GetInt(Keys::OpenWish("Player_1_6"), 0), 1);
  EXPECT_TRUE(wishBtns->ActiveSelf());
  // The worn hero stays worn while a locked one is looked at.
  EXPECT_EQ(upgrades->CurrentChar(), PlayerCharType::Player_1_1);
  // Tapping an owned hero takes the wish buttons away again.
  Item(0)->OnItemClicked();
  EXPECT_FALSE(wishBtns->ActiveSelf());
}

// The guide depends on two things: the stored HeroGuideOnOff key and whether a wish target exists.
// The first visit has neither, so it shows; the last part clears the key to prove that a target
// alone keeps it hidden.
TEST_F(HeroesPopupTest, TheWishGuideShowsOnlyUntilAWishIsUnderWay) {
  popup->guide = engine::GameObject::Create("Guide");
  popup->guide.Get()->SetActive(false);
  Open();
  EXPECT_TRUE(popup->guide.Get()->ActiveSelf()) << "first visit, nothing wished for";
  // Choosing a target by tapping (not through the guide's own button) puts the guide away too.
  Item(5)->OnItemClicked();
  EXPECT_FALSE(popup->guide.Get()->ActiveSelf());
  // The key is stored as soon as the target is chosen, which keeps the guide away on the next
  // opening too.
  EXPECT_EQ(Get(Keys::HeroGuideOnOff), 1);
  Close();
  Open();
  EXPECT_FALSE(popup->guide.Get()->ActiveSelf());
  Close();

  // A wish granted before the guide was ever followed leaves no guide behind either.
  Set(Keys::HeroGuideOnOff, 0);
  Open();
  ASSERT_TRUE(wish->HasTarget());
  EXPECT_FALSE(popup->guide.Get()->ActiveSelf()) << "a wish is under way";
}

// 5 wishes at 600 each are 3000, exactly what the wallet holds, so a wrong price would leave coins
// over or stop the unlock. The fifth also puts the hero on and hides the buttons, and the reward
// is traced once.
TEST_F(HeroesPopupTest, AWishCostsSixHundredAndTheFifthUnlocks) {
  wallet->SetCoins(3000);
  Open();
  Item(9)->OnItemClicked();
  for (int i = 0; i < 5; ++i) popup->AddWishProgress();
  EXPECT_EQ(wallet->Coins(), 0);
  EXPECT_TRUE(upgrades->IsCharUnlocked(PlayerCharType::Player_2_2));
  EXPECT_EQ(upgrades->CurrentChar(), PlayerCharType::Player_2_2);
  EXPECT_FALSE(wishBtns->ActiveSelf());
  ASSERT_EQ(Traced("heroes_reward").size(), 1u);
}

// 599 is one coin short of a wish. The second try falls while the tip is running and is ignored,
// so one heroes_wish line is traced. Once the tip is gone isClick is false again and a further try
// is traced as the second.
TEST_F(HeroesPopupTest, TooFewCoinsShowTheTipOnceAndTakeNothing) {
  wallet->SetCoins(599);
  Open();
  Item(9)->OnItemClicked();
  popup->AddWishProgress();
  popup->AddWishProgress();  // the tip is still running
  EXPECT_EQ(wallet->Coins(), 599);
  EXPECT_EQ(wish->GetCurCharProgress(), 0.f);
  EXPECT_EQ(Traced("heroes_wish").size(), 1u);
  EXPECT_TRUE(popup->coinsTextTip.Get()->gameObject()->ActiveSelf());
  Advance(2.5);
  EXPECT_FALSE(popup->isClick);
  EXPECT_FALSE(popup->coinsTextTip.Get()->gameObject()->ActiveSelf());
  popup->AddWishProgress();
  EXPECT_EQ(Traced("heroes_wish").size(), 2u);
}

TEST_F(HeroesPopupTest, TheFirstVideoUnlockIsFreeAndLaterOnesNeedTheVideo) {
  // With no video ever ready, an unlock can only come from the free first use.
  ADManager::Instance().SetReadiness("skin_mfzs", AdPolicy::Readiness::Never);
  Open();
  Item(3)->OnItemClicked();
  popup->GetNewCharByAd();
  EXPECT_TRUE(upgrades->IsCharUnlocked(PlayerCharType::Player_1_4));
  // The free use is recorded in this key, and from then on GetNewCharByAd depends on a video.
  EXPECT_EQ(Get(Keys::HeroGuide2OnOff), 1);

  Item(4)->OnItemClicked();
  popup->GetNewCharByAd();
  // Leaves time for a late unlock to show before its absence is checked.
  Advance(1.0);
  EXPECT_FALSE(upgrades->IsCharUnlocked(PlayerCharType::Player_1_5));

  ADManager::Instance().SetReadiness("skin_mfzs", AdPolicy::Readiness::Always);
  ADManager::Instance().SetResult("skin_mfzs", ADResult::Success);
  popup->GetNewCharByAd();
  Advance(ChannelSdk::Settings().adSeconds + 0.5);
  EXPECT_TRUE(upgrades->IsCharUnlocked(PlayerCharType::Player_1_5));
}

// A video still playing when the popup closes, or when it goes with its scene, fills nothing when
// it ends; the target keeps its progress and the next opening's video fills it once.
TEST_F(HeroesPopupTest, AVideoThatEndsAfterThePopupClosedFillsNothing) {
  // Marks the free first unlock as used. Without this the hero would be unlocked on the spot, with
  // no video left to outlast the popup.
  Set(Keys::HeroGuide2OnOff, 1);
  ADManager::Instance().SetReadiness("skin_mfzs", AdPolicy::Readiness::Always);
  ADManager::Instance().SetResult("skin_mfzs", ADResult::Success);
  Open();
  Item(3)->OnItemClicked();
  popup->GetNewCharByAd();
  // Closed before time advances, so the video ends with no visit open.
  Close();
  Advance(ChannelSdk::Settings().adSeconds + 0.5);
  EXPECT_FALSE(upgrades->IsCharUnlocked(PlayerCharType::Player_1_4));
  EXPECT_EQ(wish->Progress(PlayerCharType::Player_1_4), 0.f);

  Open();
  // The target outlives the close, so the second visit asks for its video without a new tap.
  ASSERT_TRUE(wish->HasTarget());
  popup->GetNewCharByAd();
  Advance(ChannelSdk::Settings().adSeconds + 0.5);
  EXPECT_TRUE(upgrades->IsCharUnlocked(PlayerCharType::Player_1_4));
  int filled = 0;
  // Adds 1 for each progress line that came from a video and names this hero. A total of one shows
  // that the abandoned video was not credited later on top of the second.
  for (const auto& e : Traced("wish_progress")) filled += e.value("video", false) && e["hero"] == "Player_1_4";
  EXPECT_EQ(filled, 1);

  Item(4)->OnItemClicked();
  popup->GetNewCharByAd();
  engine::Destroy(popup->gameObject());
  Advance(ChannelSdk::Settings().adSeconds + 0.5);
  // Read from the upgrades and not through the popup, whose object has been destroyed.
  EXPECT_FALSE(upgrades->IsCharUnlocked(PlayerCharType::Player_1_5));
}

TEST_F(HeroesPopupTest, NeedWishPicksALockedHeroAsTheTarget) {
  // Unlocks type values 1 to 14 of 16, leaving Player_2_7 and Player_2_8. Either may be picked,
  // and since both are on the second page the tab must end on page 1.
  for (int i = 0; i < 14; ++i) upgrades->UnlockNewChar(*upgrades->FindCharConfig(static_cast<PlayerCharType>(i + 1)), false);
  Open(true);
  ASSERT_TRUE(wish->HasTarget());
  const PlayerCharType t = wish->CurSelect()->type;
  EXPECT_TRUE(t == PlayerCharType::Player_2_7 || t == PlayerCharType::Player_2_8);
  EXPECT_EQ(heroes->CurrentPage(), 1);
}

TEST_F(HeroesPopupTest, PuttingOnAnOwnedHatWearsItAndLockedHatsDoNothing) {
  upgrades->UnlockNewHat(*upgrades->FindHatConfig(PlayerHatType::Hat_1_2), SourceType::Free);
  // Starts bareheaded, so wearing Hat_1_2 afterwards can only come from the tap.
  upgrades->SetCurrentHat(PlayerHatType::None);
  int changes = 0;
  auto sub = HatSelectItem::OnHatChanged.Subscribe([&] { ++changes; });
  Open();
  popup->SelectTab(ShopTabType::Hats);
  EXPECT_FALSE(ShopNotice::NewHatOpened());
  HatSelectItem* owned = hats->_pageItems[0][2].Get();
  HatSelectItem* locked = hats->_pageItems[0][3].Get();
  // The locked hat is tapped first, while the count is still 0, so a change raised by it could not
  // be mistaken for the owned one's.
  locked->OnItemClicked();
  EXPECT_EQ(changes, 0);
  owned->OnItemClicked();
  EXPECT_EQ(upgrades->CurrentHat(), PlayerHatType::Hat_1_2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(hats->LastClicked(), owned);
}

// Page 2 holds the mission hats, and its hint goes away once they are all owned. The rest shows
// where MissionsAvailable gets its answer: from the mission manager of the running scene if there
// is one, otherwise from the config text.
TEST_F(HeroesPopupTest, MissionHatsHintAndLockOnTheirPage) {
  Trevik::SetMessagesForTests({{"popup_heroes_missionshint", "missions"}, {"popup_heroes_unlockchesthint", "chests"}});
  EXPECT_EQ(hats->PageHint(2), "missions");
  EXPECT_EQ(hats->PageHint(0), "chests");
  for (const auto& h : upgrades->GetLockedHatsFromPage(HatPageType::Missions)) upgrades->UnlockNewHat(h, SourceType::Free);
  EXPECT_EQ(hats->PageHint(2), "");
  EXPECT_TRUE(ShopTabHats::MissionsAvailable());
  // The mission manager of the running scene answers before the config text does.
  auto* scene = engine::GameObject::Create("Main");
  auto* run = scene->AddComponent<RunContext>();
  engine::GameObject::Create("MissionManager", scene)->AddComponent<MissionManager>();
  // Fill comes after the manager has been added under the scene object, so the manager is already
  // there when the context is filled.
  run->Fill();
  // The first question is asked with one mission type configured, so the manager has a list to
  // keep when the text is emptied below.
  Trevik::LoadRemoteConfigText(R"({"missionTypes": "[1]"})");
  EXPECT_TRUE(ShopTabHats::MissionsAvailable());
  // The manager keeps the list it read for the scene's life; the bare config text would say no.
  Trevik::LoadRemoteConfigText(R"({"missionTypes": ""})");
  EXPECT_TRUE(ShopTabHats::MissionsAvailable());
  // With the scene gone the answer falls back to the config text, whose list is now empty.
  engine::DestroyImmediate(scene);
  EXPECT_FALSE(ShopTabHats::MissionsAvailable());
}

}  // namespace
}  // namespace game
