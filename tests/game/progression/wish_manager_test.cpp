// Wishing for a hero: steps, the cap, the unlock at 100, the video fill and the saved maps.
#include "game/progression/wish_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/player_data/persisted_keys.h"
#include "tests/game/progression/heroes_fixture.h"

namespace game {
namespace {

class WishManagerTest : public game_testing::HeroesTest {
 protected:
  WishManager* MakeWish() {
    // The upgrade manager has to exist before the wish manager, which unlocks heroes through it.
    // It is kept for the test to inspect, and a second call reuses it unless the pointer is nulled
    // first.
    if (!upgrades) upgrades = MakeUpgrades();
    return engine::GameObject::Create("WishManager")->AddComponent<WishManager>();
  }
  UpgradeManager* upgrades = nullptr;
};

TEST_F(WishManagerTest, AFreshInstallHasNoTargetAndTheFirstHeroFull) {
  WishManager* w = MakeWish();
  EXPECT_FALSE(w->HasTarget());
  EXPECT_EQ(w->Progress(PlayerCharType::Player_1_1), 100.f);
  EXPECT_EQ(w->Progress(PlayerCharType::Player_2_8), 0.f);
  EXPECT_EQ(w->ItemProgress().size(), 16u);
  // Without a target the current progress reads 0 and a log line says so, while a step returns -1,
  // which no real progress value can be.
  EXPECT_EQ(w->GetCurCharProgress(), 0.f);
  EXPECT_TRUE(Logged(engine::LogType::Log, "当前没有许愿目标!!"));
  EXPECT_EQ(w->AddCharProgress(), -1.f);
}

TEST_F(WishManagerTest, FiveStepsUnlockTheTargetOnExactlyOneHundred) {
  WishManager* w = MakeWish();
  // A target pairs a zero-based hero index with its type, counted over two rows of eight: 4 is
  // Player_1_5 and 8 is Player_2_1.
  w->SetCurSelect(WishManager::Target{4, PlayerCharType::Player_1_5});
  // A step is worth 20, so four of them stop at 80 and must leave the hero locked. Multiples of 20
  // are exact in a float, so plain equality is enough.
  for (float expected : {20.f, 40.f, 60.f, 80.f}) {
    EXPECT_EQ(w->AddCharProgress(), expected);
    EXPECT_FALSE(upgrades->IsCharUnlocked(PlayerCharType::Player_1_5));
  }
  EXPECT_EQ(w->AddCharProgress(), 100.f);
  EXPECT_TRUE(upgrades->IsCharUnlocked(PlayerCharType::Player_1_5));
  EXPECT_EQ(upgrades->CurrentChar(), PlayerCharType::Player_1_5);
  EXPECT_TRUE(w->IsNewCharProgressDone());
  EXPECT_TRUE(Logged(engine::LogType::Log, "成功解锁！WishManager"));
  // Saved by name, flushed with the wished flag.
  const auto progress = nlohmann::json::parse(Get(Keys::WishProgress));
  EXPECT_EQ(progress["Player_1_5"], 100);
  EXPECT_EQ(nlohmann::json::parse(Get(Keys::WishIsOpen))["Player_1_5"], true);

  // Once the level-complete screen moved on the target is gone; the next win adds nothing.
  w->ClearCurSelect();
  // ClearCurSelect drops the target here only because it is full; a partly filled one survives the
  // same call.
  EXPECT_FALSE(w->HasTarget());
  EXPECT_EQ(w->AddCharProgress(), -1.f);
}

TEST_F(WishManagerTest, AStepIsCappedAtOneHundred) {
  // The map is saved before MakeWish because the manager takes it in when it is created. From 90 a
  // step of 20 would reach 110, and the cap makes it 100.
  Set(Keys::WishProgress, R"({"Player_2_1": 90})");
  WishManager* w = MakeWish();
  w->SetCurSelect(WishManager::Target{8, PlayerCharType::Player_2_1});
  EXPECT_EQ(w->AddCharProgress(), 100.f);
  EXPECT_EQ(nlohmann::json::parse(Get(Keys::WishProgress))["Player_2_1"], 100);
}

TEST_F(WishManagerTest, ANewTargetKeepsWhatOthersEarned) {
  WishManager* w = MakeWish();
  w->SetCurSelect(WishManager::Target{2, PlayerCharType::Player_1_3});
  w->AddCharProgress();
  w->AddCharProgress();
  w->SetCurSelect(WishManager::Target{9, PlayerCharType::Player_2_2});
  w->AddCharProgress();
  // Progress belongs to the hero, not to the target: two steps leave 40 on the first, and the
  // switch starts the second from its own 0.
  EXPECT_EQ(w->Progress(PlayerCharType::Player_1_3), 40.f);
  EXPECT_EQ(w->Progress(PlayerCharType::Player_2_2), 20.f);
  EXPECT_EQ(w->GetCurCharProgress(), 20.f);
}

TEST_F(WishManagerTest, ClearingKeepsAnUnfinishedTarget) {
  WishManager* w = MakeWish();
  w->SetCurSelect(WishManager::Target{2, PlayerCharType::Player_1_3});
  w->AddCharProgress();
  w->ClearCurSelect();
  EXPECT_TRUE(w->HasTarget());
}

TEST_F(WishManagerTest, TheVideoFillsUnlocksAndDropsTheTarget) {
  WishManager* w = MakeWish();
  w->SetCurSelect(WishManager::Target{12, PlayerCharType::Player_2_5});
  // One call takes the hero from 0 to 100, unlocks it and drops the target by itself, where the
  // stepwise path waits for ClearCurSelect.
  w->AddCharByAd();
  EXPECT_EQ(w->Progress(PlayerCharType::Player_2_5), 100.f);
  EXPECT_TRUE(w->Wishing(PlayerCharType::Player_2_5));
  EXPECT_TRUE(upgrades->IsCharUnlocked(PlayerCharType::Player_2_5));
  EXPECT_FALSE(w->HasTarget());
}

TEST_F(WishManagerTest, TheWishButtonsFollowTheTarget) {
  WishManager* w = MakeWish();
  engine::GameObject* btn = engine::GameObject::Create("WishBtn");
  w->WishBtns.push_back(btn);
  w->ShowWishBtns(true);
  w->SetCurSelect(WishManager::Target{1, PlayerCharType::Player_1_2});
  // Four steps reach 80, so the button must still show; the fifth fills the target and hides it.
  for (int i = 0; i < 4; ++i) w->AddCharProgress();
  EXPECT_TRUE(btn->ActiveSelf());
  w->AddCharProgress();
  EXPECT_FALSE(btn->ActiveSelf());
}

TEST_F(WishManagerTest, TheLastTargetComesBackOnlyWhileStillWishedFor) {
  struct Case {
    const char* name;
    const char* progress;
    const char* open;
    // A negative index means the key is not written at all, so the manager falls back on its
    // default.
    int select;
    bool restored;
  };
  const Case kCases[] = {
      {"wished, unfinished", R"({"Player_1_4": 40})", R"({"Player_1_4": true})", 3, true},
      {"nobody wished", R"({"Player_1_4": 40})", "", 3, false},
      {"target full", R"({"Player_1_4": 100})", R"({"Player_1_4": true})", 3, false},
      // The default index points at Player_1_2, which any wish on any hero revives.
      {"default index", "", R"({"Player_2_2": true})", -1, true},
      {"index out of range", "", R"({"Player_1_4": true})", 16, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new in-memory store for each case, so that no key of the case before leaks into this one.
    engine::Prefs::UseMemory();
    Set(Keys::WishProgress, c.progress);
    Set(Keys::WishIsOpen, c.open);
    if (c.select >= 0) Set(Keys::WishCharSelect, c.select);
    // The last case destroyed its upgrade manager. Without the null MakeWish would keep the
    // dangling pointer and build no new one.
    upgrades = nullptr;
    WishManager* w = MakeWish();
    EXPECT_EQ(w->HasTarget(), c.restored);
    if (c.restored && c.select >= 0) {
      // Saved index 3 is Player_1_4. The default-index case is left out here, as it restores
      // another hero.
      EXPECT_EQ(w->CurSelect()->type, PlayerCharType::Player_1_4);
    }
    engine::DestroyImmediate(w->gameObject());
    engine::DestroyImmediate(upgrades->gameObject());
  }
}

TEST_F(WishManagerTest, DamagedSavedMapsKeepTheDefaultsAndClampProgress) {
  // One entry for each kind of damage: above the range (250 becomes 100), below it (-5 becomes 0),
  // not a number (the default 0 stays) and a name that is no hero, which is ignored.
  Set(Keys::WishProgress, R"({"Player_1_2": 250, "Player_1_3": -5, "Player_1_4": "x", "Nobody": 3})");
  Set(Keys::WishIsOpen, "[oops");
  WishManager* w = MakeWish();
  // Player_1_1 is absent from the saved map, so its built-in 100 has to survive the merge.
  EXPECT_EQ(w->Progress(PlayerCharType::Player_1_1), 100.f);
  EXPECT_EQ(w->Progress(PlayerCharType::Player_1_2), 100.f);
  EXPECT_EQ(w->Progress(PlayerCharType::Player_1_3), 0.f);
  EXPECT_EQ(w->Progress(PlayerCharType::Player_1_4), 0.f);
  EXPECT_FALSE(w->Wishing(PlayerCharType::Player_1_2));
  EXPECT_TRUE(Logged(engine::LogType::Warning, "outside 0..100"));
  // Nothing was rewritten by reading.
  EXPECT_EQ(Get(Keys::WishIsOpen), "[oops");
}

}  // namespace
}  // namespace game
