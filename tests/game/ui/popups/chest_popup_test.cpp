// A visit to the chest room: keys, prizes, the more-keys video and leaving.
#include "game/ui/popups/chest_popup.h"

#include <gtest/gtest.h>

#include "engine/scene/prefab.h"
#include "game/player_data/player_manager.h"
#include "game/sdk/channel_sdk.h"
#include "tests/game/progression/heroes_fixture.h"

namespace game {
namespace {

// Puts a ChestPopup together by hand: a chest template, the key display and the three roots that
// it shows or hides. Each test starts with three keys in the wallet, and closed counts how often
// the close callback has run.
class ChestPopupTest : public game_testing::HeroesTest {
 protected:
  void SetUp() override {
    HeroesTest::SetUp();
    wallet = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    upgrades = MakeUpgrades();
    popup = engine::GameObject::Create("ChestPopup")->AddComponent<ChestPopup>();
    popup->_chestItemLink = &chestTemplate;
    keys = engine::GameObject::Create("Keys", popup->gameObject())->AddComponent<KeysDisplay>();
    popup->havekeysRoot = keys;
    popup->moreKeysRoot = engine::GameObject::Create("MoreKeys", popup->gameObject());
    popup->okBtnRoot = engine::GameObject::Create("Ok", popup->gameObject());
    popup->noThxRoot = engine::GameObject::Create("NoThx", popup->gameObject());
    wallet->SetTotalKeys(3);
  }
  void Open() {
    auto args = std::make_shared<ChestPopupArgs>();
    args->OnClosePopup = [this] { ++closed; };
    popup->Show(args, true, {});
  }
  ChestItem* Chest(std::size_t i) { return popup->_generatedItems.at(i).Get(); }
  int Opened() const { return popup->openedChests; }
  // The taps come back to back and the wait only once, after the last, so several prizes are
  // pending together. The extra 0.1 s goes just past the reward delay.
  void OpenChests(std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) Chest(i)->OnItemClicked();
    Advance(ChestItem::kRewardDelay + 0.1);
  }
  // Leaves the chest-room page without a locked hat, so a visit opened afterwards has no hat to
  // offer.
  void OwnAllChestHats() {
    for (const auto& h : upgrades->GetLockedHatsFromPage(HatPageType::ChestRoom)) upgrades->UnlockNewHat(h, SourceType::Free);
  }
  bool HasHatChest() {
    for (auto& c : popup->_generatedItems)
      if (c.Get()->CurrentReward().type == ChestRewardType::Hat) return true;
    return false;
  }

  // The popup is given this prefab's address, so the prefab is a member and lasts as long as the
  // test does.
  engine::Prefab chestTemplate{"Chest", [](engine::GameObject& root) { root.AddComponent<ChestItem>(); }};
  PlayerManager* wallet = nullptr;
  UpgradeManager* upgrades = nullptr;
  ChestPopup* popup = nullptr;
  KeysDisplay* keys = nullptr;
  int closed = 0;
};

// Nine chests at one key each: the three starting keys open three, and two videos refill three
// each, 3 + 2 * 3 = 9. The state goes from AllKey to CanAddKey when the keys run out, back to
// AllKey after a video, and to CantAddKey once no chest is left.
TEST_F(ChestPopupTest, AVisitRunsThroughKeysVideoRefillAndTheLastChest) {
  ADManager::Instance().SetReadiness("gift_mfzs", AdPolicy::Readiness::Always);
  ADManager::Instance().SetResult("gift_mfzs", ADResult::Success);
  Open();
  ASSERT_EQ(popup->_generatedItems.size(), 9u);
  EXPECT_EQ(popup->CurrentState(), ChestPopup::ChestState::AllKey);
  EXPECT_EQ(keys->Shown(), 3);
  EXPECT_TRUE(popup->IsHatRewardAvailable);
  EXPECT_FALSE(popup->IsKeysPlusUsed);

  OpenChests(0, 3);
  EXPECT_EQ(wallet->TotalKeys(), 0);
  EXPECT_EQ(Opened(), 3);
  EXPECT_EQ(popup->CurrentState(), ChestPopup::ChestState::CanAddKey);
  // Without a key a tap does nothing.
  Chest(3)->OnItemClicked();
  EXPECT_FALSE(Chest(3)->IsOpened());
  // The decline link comes late.
  EXPECT_FALSE(popup->noThxRoot.Get()->ActiveSelf());
  Advance(3.1);
  EXPECT_TRUE(popup->noThxRoot.Get()->ActiveSelf());

  for (int refill = 0; refill < 2; ++refill) {
    SCOPED_TRACE(refill);
    popup->OnAddKeysClicked();
    // Half a second longer than the video, so that its result has arrived.
    Advance(ChannelSdk::Settings().adSeconds + 0.5);
    EXPECT_EQ(wallet->TotalKeys(), 3);
    EXPECT_EQ(popup->CurrentState(), ChestPopup::ChestState::AllKey);
    EXPECT_TRUE(popup->IsKeysPlusUsed);
    // The first refill opens chests 3 to 5 and the second 6 to 8.
    OpenChests(3 + 3 * static_cast<std::size_t>(refill), 3);
  }
  EXPECT_EQ(Opened(), 9);
  EXPECT_EQ(popup->CurrentState(), ChestPopup::ChestState::CantAddKey);
  // With all nine open the hat must have turned up, whichever chest held it.
  EXPECT_TRUE(popup->IsHatRewardLooted);
  EXPECT_TRUE(upgrades->IsHatUnlocked(popup->hatRewardType));

  // Hiding also empties the chest list and resets the state, so the next Show starts afresh.
  popup->Hide(true, {});
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(popup->_generatedItems.empty());
  EXPECT_EQ(popup->CurrentState(), ChestPopup::ChestState::None);
}

// Covers both ways to get no reward: a video that is ready but fails, and one that is never ready.
// Either way no key is added and the state stays CanAddKey, so the player can ask again.
TEST_F(ChestPopupTest, AFailedOrMissingVideoLeavesTheOfferStanding) {
  const AdPolicy::Readiness kReady[] = {AdPolicy::Readiness::Always, AdPolicy::Readiness::Never};
  for (auto ready : kReady) {
    ADManager::Instance().SetReadiness("gift_mfzs", ready);
    ADManager::Instance().SetResult("gift_mfzs", ADResult::Failed);
    // The previous round spent the keys, so each round needs its own three.
    wallet->SetTotalKeys(3);
    Open();
    OpenChests(0, 3);
    popup->OnAddKeysClicked();
    Advance(ChannelSdk::Settings().adSeconds + 0.5);
    EXPECT_EQ(popup->CurrentState(), ChestPopup::ChestState::CanAddKey);
    EXPECT_EQ(wallet->TotalKeys(), 0);
    popup->Hide(true, {});
  }
}

// The keys belong to the visit that asked for them: a video still playing when the room closes,
// or when the room goes with its scene, refills nothing when it ends.
TEST_F(ChestPopupTest, AVideoThatEndsAfterTheVisitRefillsNothing) {
  ADManager::Instance().SetReadiness("gift_mfzs", AdPolicy::Readiness::Always);
  ADManager::Instance().SetResult("gift_mfzs", ADResult::Success);
  // The closed case runs first because the second round opens the same popup again; after the
  // destroyed case there is none left to use.
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "popup destroyed" : "popup closed");
    wallet->SetTotalKeys(3);
    Open();
    OpenChests(0, 3);
    popup->OnAddKeysClicked();
    if (destroyed) {
      engine::Destroy(popup->gameObject());
    } else {
      popup->Hide(true, {});
    }
    Advance(ChannelSdk::Settings().adSeconds + 0.5);
    EXPECT_EQ(wallet->TotalKeys(), 0);
    // The popup pointer must not be read once its object is destroyed, so only the wallet is
    // checked in that case.
    if (!destroyed) {
      EXPECT_EQ(popup->CurrentState(), ChestPopup::ChestState::None);
    }
  }
}

// The loop stops when the three keys are spent, and the hat may or may not be among the opened
// chests. Coins are therefore summed from what those chests hold, and the check on trackItem calls
// also holds when there are none.
TEST_F(ChestPopupTest, AHatFoundWithTheFirstKeysCountsAsFreeAndCoinsArePaid) {
  Open();
  const int coinsBefore = wallet->Coins();
  int expectedCoins = 0;
  for (std::size_t i = 0; i < 9 && wallet->TotalKeys() > 0; ++i) {
    ChestItem* c = Chest(i);
    c->OnItemClicked();
    if (c->CurrentReward().type == ChestRewardType::Coins) expectedCoins += c->CurrentReward().coinsCount;
  }
  Advance(ChestItem::kRewardDelay + 0.1);
  EXPECT_EQ(wallet->Coins(), coinsBefore + expectedCoins);
  for (const auto& call : AnalyticsCalls("trackItem")) EXPECT_EQ(call[2], static_cast<int>(SourceType::Free));
}

// Three keys less two opened chests leaves one: the second tap on chest 0 costs nothing, and the
// pending prize does not block chest 1.
TEST_F(ChestPopupTest, ASecondTapWhileAPrizeIsPendingOpensItToo) {
  Open();
  Chest(0)->OnItemClicked();
  EXPECT_TRUE(Chest(0)->RewardPending());
  Chest(1)->OnItemClicked();
  Chest(0)->OnItemClicked();  // already open
  EXPECT_EQ(wallet->TotalKeys(), 1);
  EXPECT_TRUE(Chest(1)->IsOpened());
}

TEST_F(ChestPopupTest, WithEveryChestHatOwnedAllNineHoldCoins) {
  OwnAllChestHats();
  Open();
  EXPECT_FALSE(popup->IsHatRewardAvailable);
  EXPECT_FALSE(HasHatChest());
}

TEST_F(ChestPopupTest, HidingMidPrizeStopsTheTimersAndRunsTheCloseOnce) {
  Open();
  Chest(0)->OnItemClicked();
  // Read after the tap but before the reward delay is over, so a prize paid out after Hide would
  // show as a difference.
  const int coins = wallet->Coins();
  popup->Hide(true, {});
  Advance(2.0);
  EXPECT_EQ(wallet->Coins(), coins);
  EXPECT_EQ(closed, 1);
  // Hiding a popup that is already closed must not run the close callback again.
  popup->Hide(true, {});
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace game
