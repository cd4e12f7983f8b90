/*
 * Changes coins, keys and player level through PlayerManager and compares what is stored with the
 * events raised and the analytics calls made. The values live in engine::Prefs, so a test can seed
 * or inspect a key directly and read it back through the same component. The fixture subscribes to
 * the static events and records their arguments in lists that the tests compare whole, so a
 * missing event fails as surely as an extra one.
 */
#include "game/player_data/player_manager.h"

#include <unistd.h>

#include <filesystem>

#include "engine/scene/game_object.h"
#include "game/player_data/persisted_keys.h"
#include "tests/game/game_fixture.h"

namespace {

using game::PlayerManager;

class PlayerManagerTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    player = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    subs.push_back(PlayerManager::OnCoinsChanged.Subscribe([this](int a, int b) { coinEvents.push_back({a, b}); }));
    subs.push_back(PlayerManager::OnKeysCountChanged.Subscribe([this](int k) { keyEvents.push_back(k); }));
    subs.push_back(PlayerManager::OnLevelChanged.Subscribe([this] { ++levelEvents; }));
  }
  PlayerManager* player = nullptr;
  std::vector<std::pair<int, int>> coinEvents;
  std::vector<int> keyEvents;
  int levelEvents = 0;
  // Declared last, so it is destroyed first: the subscriptions go before the lists their callbacks
  // write to.
  std::vector<engine::Subscription> subs;
};

TEST_F(PlayerManagerTest, KeysClampAndEqualWritesAreSilent) {
  struct Case {
    int stored;  // -1: never written
    int write;
    int expectStored;
    std::vector<int> expectEvents;
  };
  // Equality is tested on the raw value, before the clamp to 0..3. Writing -1 over a missing key
  // differs from the default 0, so it is reported as 0, while writing 0 is silent.
  const Case kCases[] = {
      {-1, 5, 3, {3}}, {-1, -1, 0, {0}}, {-1, 2, 2, {2}}, {-1, 0, 0, {}},  // the default already
      {3, 3, 3, {}},   {3, 5, 3, {3}},                                     // not equal before the clamp: reported again
      {2, 1, 1, {1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + ", write " + std::to_string(c.write));
    // Rows with stored at -1 need the key to be absent, not merely zero, so each row starts from
    // an empty store.
    engine::Prefs::DeleteAll();
    if (c.stored >= 0) engine::Prefs::SetInt("keysAmount", c.stored);
    keyEvents.clear();
    player->SetTotalKeys(c.write);
    EXPECT_EQ(player->TotalKeys(), c.expectStored);
    EXPECT_EQ(keyEvents, c.expectEvents);
    if (c.stored < 0 && c.expectEvents.empty()) {
      EXPECT_FALSE(engine::Prefs::HasKey("keysAmount")) << "nothing written";
    }
  }
}

// Each event carries the old and the new balance. The first SetCoins(0) equals the default and
// writes no key, the second 120 is silent, and -30 is stored as it is.
TEST_F(PlayerManagerTest, CoinsAreNotClampedAndEqualWritesAreSilent) {
  player->SetCoins(0);
  EXPECT_FALSE(engine::Prefs::HasKey("coinsAmount"));
  player->SetCoins(120);
  player->SetCoins(120);
  player->SetCoins(-30);
  EXPECT_EQ(player->Coins(), -30);
  EXPECT_EQ(coinEvents, (std::vector<std::pair<int, int>>{{0, 120}, {120, -30}}));
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges()) << "coin writes are flushed";
}

TEST_F(PlayerManagerTest, PlayerLevelIgnoresNonPositiveAndEqualValues) {
  EXPECT_EQ(PlayerManager::PlayerLevel(), 1);
  // 0 and -4 are refused as non-positive, and 1 because it equals the default level, so the key is
  // still missing afterwards.
  for (int v : {0, -4, 1}) PlayerManager::SetPlayerLevel(v);
  EXPECT_EQ(levelEvents, 0);
  EXPECT_FALSE(engine::Prefs::HasKey("CURRENT_PLAYER_LEVEL"));
  PlayerManager::SetPlayerLevel(2);
  EXPECT_EQ(PlayerManager::PlayerLevel(), 2);
  EXPECT_EQ(levelEvents, 1);
}

// Analytics gets the amount, the balance before the change and the reason. Spending is sent as a
// positive amount: -20 from a balance of 50 gives 20 and 50. Zero counts as an outcome, reported
// even though no coin event follows.
TEST_F(PlayerManagerTest, AddCoinsReportsTheBalanceBeforeTheChange) {
  player->AddCoins(50, "LevelComplete");
  player->AddCoins(-20, "Shop");
  player->AddCoins(0, "debugCoins");
  EXPECT_EQ(player->Coins(), 30);
  EXPECT_EQ(AnalyticsCalls("trackSoftIncome"), (std::vector<nlohmann::json>{{50, 0, "LevelComplete"}}));
  EXPECT_EQ(AnalyticsCalls("trackSoftOutcome"), (std::vector<nlohmann::json>{{20, 50, "Shop"}, {0, 30, "debugCoins"}}));
  EXPECT_EQ(coinEvents, (std::vector<std::pair<int, int>>{{0, 50}, {50, 30}})) << "AddCoins(0) changes nothing";
}

// Coins() must go back to the store on each call; a balance cached in the component would still
// read 0 here.
TEST_F(PlayerManagerTest, AWalletChangeMadeElsewhereIsSeenWithoutAnEvent) {
  game::Set(game::Keys::CoinsAmount, 777);  // the gym room writes the key itself
  EXPECT_EQ(player->Coins(), 777);
  EXPECT_TRUE(coinEvents.empty());
}

TEST_F(PlayerManagerTest, WalletAndLevelPersistBetweenRuns) {
  // The process id keeps test processes running at the same time out of each other's folder, and
  // the removal below clears what an earlier process with the same id may have left.
  const auto dir = std::filesystem::temp_directory_path() / ("bulkrun-wallet-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // A store that lives only in memory could not carry the values over the reopening, so the test
  // stops here if the folder cannot be used.
  ASSERT_NE(engine::Prefs::Open(dir), engine::PrefsStatus::Memory);
  player->SetCoins(250);
  player->SetTotalKeys(2);
  PlayerManager::SetPlayerLevel(7);
  // Closing and reopening makes the reads below come from what reached the disk.
  engine::Prefs::Shutdown();

  engine::Prefs::Open(dir);
  EXPECT_EQ(player->Coins(), 250);
  EXPECT_EQ(player->TotalKeys(), 2);
  EXPECT_EQ(PlayerManager::PlayerLevel(), 7);
  // Back to the memory store before the folder is deleted, so nothing is still using it and later
  // tests do not inherit it.
  engine::Prefs::UseMemory();
  std::filesystem::remove_all(dir);
}

}  // namespace
