// Owning and choosing heroes and hats: the catalog queries and the saved lists.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/prefs.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"
#include "tests/game/progression/heroes_fixture.h"

namespace game {
namespace {

using game_testing::HeroesTest;

// Defaults count as owned without any unlock. The 16 is the whole catalog, two pages of eight with
// the default hero included, not the number still locked.
TEST_F(HeroesTest, AFreshInstallOwnsAndWearsOnlyTheDefaults) {
  UpgradeManager* m = MakeUpgrades();
  EXPECT_EQ(m->UnlockedChars(), std::vector<PlayerCharType>{PlayerCharType::Player_1_1});
  EXPECT_EQ(m->UnlockedHats(), std::vector<PlayerHatType>{PlayerHatType::None});
  EXPECT_EQ(m->CurrentChar(), PlayerCharType::Player_1_1);
  EXPECT_EQ(m->CurrentHat(), PlayerHatType::None);
  ASSERT_NE(m->GetCurrentCharConfig(), nullptr);
  EXPECT_EQ(m->GetCurrentCharConfig()->type, PlayerCharType::Player_1_1);
  EXPECT_EQ(m->AllCharsToUnlock(), 16);
  EXPECT_TRUE(m->IsNextCharUnlockAvailable());
}

TEST_F(HeroesTest, UnlockingAHeroOwnsWearsPersistsAndReportsItOnce) {
  UpgradeManager* m = MakeUpgrades();
  const CharConfig cfg = *m->FindCharConfig(PlayerCharType::Player_2_3);
  m->UnlockNewChar(cfg, false);
  // The repeat must not add a second list entry, analytics call or trace, which the counts below
  // check.
  m->UnlockNewChar(cfg, false);  // already owned: nothing
  EXPECT_EQ(m->UnlockedChars(), (std::vector<PlayerCharType>{PlayerCharType::Player_1_1, PlayerCharType::Player_2_3}));
  EXPECT_EQ(m->CurrentChar(), PlayerCharType::Player_2_3);
  // Heroes are numbered from 1 with eight to a page, so the third hero of the second page is 8 + 3
  // = 11.
  EXPECT_EQ(Get(Keys::UnlockedChars), "[1,11]");
  const auto calls = AnalyticsCalls("trackItem");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][0], "Player_2_3");
  EXPECT_EQ(calls[0][1], 2);
  EXPECT_EQ(calls[0][2], static_cast<int>(SourceType::Ads));
  EXPECT_EQ(Traced("hero_unlocked").size(), 1u);

  // A new scene reads what was stored.
  engine::DestroyImmediate(m->gameObject());
  // Only the scene object was destroyed; the store survives, so the new manager has to take both
  // the owned list and the choice from there.
  UpgradeManager* again = MakeUpgrades();
  EXPECT_TRUE(again->IsCharUnlocked(PlayerCharType::Player_2_3));
  EXPECT_EQ(again->CurrentChar(), PlayerCharType::Player_2_3);
}

// A missing setting behaves like 1. A value of 2 does not equip, so the setting is compared with 1
// and not just tested for being non-zero. The hat is owned in all three cases.
TEST_F(HeroesTest, ANewHatIsWornOnlyWhenAutoEquipIsOne) {
  struct Case {
    const char* config;
    PlayerHatType worn;
  };
  const Case kCases[] = {{R"({})", PlayerHatType::Hat_2_4}, {R"({"autoEquipHat": 0})", PlayerHatType::None},
                         {R"({"autoEquipHat": 2})", PlayerHatType::None}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.config);
    // Each case starts from an empty store, so the hat is locked again and its unlock counts as
    // new.
    engine::Prefs::UseMemory();
    Trevik::LoadRemoteConfigText(c.config);
    // The notice state is shared between managers, so it is cleared before each pass; otherwise
    // NewHatOpened could still be true from the last one.
    ShopNotice::ResetForTests();
    int notices = 0;
    auto sub = ShopNotice::OnUpdateNotice.Subscribe([&] { ++notices; });
    UpgradeManager* m = MakeUpgrades();
    m->UnlockNewHat(*m->FindHatConfig(PlayerHatType::Hat_2_4), SourceType::Free);
    EXPECT_TRUE(m->IsHatUnlocked(PlayerHatType::Hat_2_4));
    EXPECT_EQ(m->CurrentHat(), c.worn);
    EXPECT_TRUE(ShopNotice::NewHatOpened());
    EXPECT_EQ(notices, 1);
    // Hat numbers start at 0 with None, so the second page begins at 8 and its fourth hat is 8 + 3
    // = 11.
    EXPECT_EQ(Get(Keys::UnlockedHats), "[0,11]");
    engine::DestroyImmediate(m->gameObject());
  }
  const auto calls = AnalyticsCalls("trackItem");
  // Analytics calls are not cleared between cases, so there is one for each of the three unlocks.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0][2], static_cast<int>(SourceType::Free));
}

// Pages of the same type are joined in catalog order. The two ChestRoom pages give 7 + 8 = 15
// locked hats, starting with the first one after None.
TEST_F(HeroesTest, LockedHatsOfAPageTypeRunInPageOrderAndEmptyOnceAllOwned) {
  UpgradeManager* m = MakeUpgrades();
  auto missions = m->GetLockedHatsFromPage(HatPageType::Missions);
  ASSERT_EQ(missions.size(), 8u);
  EXPECT_EQ(missions.front().type, PlayerHatType::Hat_3_1);
  // The None hat is owned from the start, so the first chest page offers seven.
  EXPECT_EQ(m->GetLockedHatsFromPage(HatPageType::ChestRoom).size(), 15u);
  EXPECT_EQ(m->GetLockedHatsFromPage(HatPageType::ChestRoom).front().type, PlayerHatType::Hat_1_1);
  // The loop walks its own copy of the list, so unlocking hats cannot disturb it.
  for (const auto& h : missions) m->UnlockNewHat(h, SourceType::Free);
  EXPECT_TRUE(m->GetLockedHatsFromPage(HatPageType::Missions).empty());
  EXPECT_TRUE(m->IsAllHatsFromPageOpened(2));
  EXPECT_FALSE(m->IsAllHatsFromPageOpened(0));
}

// Index 2 is outside the two hero pages but is the last of the three hat pages, which is why it is
// checked apart from the indexes that are outside both.
TEST_F(HeroesTest, PageQueriesOutsideThePagesAnswerAllOpenedAndNone) {
  UpgradeManager* m = MakeUpgrades();
  for (int index : {-1, 3, 100}) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(m->IsAllCharFromPageOpened(index));
    EXPECT_TRUE(m->IsAllHatsFromPageOpened(index));
    EXPECT_EQ(m->GetHatPageType(index), HatPageType::None);
  }
  EXPECT_TRUE(m->IsAllCharFromPageOpened(2));
  EXPECT_EQ(m->GetHatPageType(2), HatPageType::Missions);
  EXPECT_FALSE(m->IsAllCharFromPageOpened(0));
}

TEST_F(HeroesTest, AllHeroesOwnedLeavesNothingToUnlock) {
  UpgradeManager* m = MakeUpgrades();
  // The default hero is unlocked again along the way. That adds nothing, so the total is 16 and
  // not 17.
  for (const auto& page : m->PlayerCharPages())
    for (const auto& c : page.playerChars) m->UnlockNewChar(c, false);
  EXPECT_EQ(m->UnlockedChars().size(), 16u);
  EXPECT_FALSE(m->IsNextCharUnlockAvailable());
  EXPECT_TRUE(m->IsAllCharFromPageOpened(1));
}

TEST_F(HeroesTest, AStoredHeroMissingFromTheCatalogFindsNoConfig) {
  Set(Keys::CurrentChar, 42);
  UpgradeManager* m = MakeUpgrades();
  EXPECT_EQ(m->GetCurrentCharConfig(), nullptr);
  // This is written after the manager was made and still takes effect, so the choice is read from
  // the store on demand. With None, the default, the lookup would have found a catalog entry.
  Set(Keys::CurrentHat, -3);
  EXPECT_EQ(m->GetCurrentHatConfig(), nullptr);
}

TEST_F(HeroesTest, DamagedStoredListsAreReadSafely) {
  struct Case {
    const char* stored;
    std::vector<PlayerCharType> read;
  };
  // The first three cases leave no usable hero, and the default one is owned instead. The last
  // case does have hero 1 in the list, so it stays in its stored place behind 3.
  const Case kCases[] = {
      {"not json", {PlayerCharType::Player_1_1}},
      {"{\"a\":1}", {PlayerCharType::Player_1_1}},
      {"[]", {PlayerCharType::Player_1_1}},
      // Duplicates, unknown numbers, None and a fraction are dropped; the rest keeps its order.
      {"[3, 3, 99, 0, 2.5, 1]", {PlayerCharType::Player_1_3, PlayerCharType::Player_1_1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored);
    Set(Keys::UnlockedChars, c.stored);
    UpgradeManager* m = MakeUpgrades();
    EXPECT_EQ(m->UnlockedChars(), c.read);
    // Reading alone never rewrites what is stored.
    EXPECT_EQ(Get(Keys::UnlockedChars), c.stored);
    engine::DestroyImmediate(m->gameObject());
  }
}

TEST_F(HeroesTest, ChoosingStoresWithoutFlushAndTraces) {
  UpgradeManager* m = MakeUpgrades();
  m->SetCurrentHat(PlayerHatType::Hat_1_2);
  m->SetCurrentChar(PlayerCharType::Player_1_4);
  // Hat_1_2 is 2 because None takes number 0 on the first page, while hero numbers start at 1, so
  // Player_1_4 is 4.
  EXPECT_EQ(Get(Keys::CurrentHat), 2);
  EXPECT_EQ(Get(Keys::CurrentChar), 4);
  ASSERT_EQ(Traced("hat_selected").size(), 1u);
  EXPECT_EQ(Traced("hat_selected")[0]["hat"], "Hat_1_2");
}

}  // namespace
}  // namespace game
