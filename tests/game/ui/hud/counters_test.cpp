/*
 * Checks the HUD counters: which number each shows when enabled, how it follows its change event,
 * and how it bounces. Each test puts a counter beside a Text and raises LevelData events or
 * changes the PlayerManager, then reads the text and the scale. Coins and kills of a run start at
 * zero, whereas keys and the coin total take their start from the wallet.
 */
#include "game/ui/hud/counters.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/level/level_data.h"
#include "game/player_data/player_manager.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

class CountersTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Keeps saved values in memory, so the coins set by a test do not touch stored preferences.
    engine::Prefs::UseMemory();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Prefs::UseMemory();
  }
  template <class T>
  engine::ui::Text* Counter(const char* name) {
    auto* obj = engine::GameObject::Create(name);
    auto* text = obj->AddComponent<engine::ui::Text>();
    // A placeholder that no counter would write, so a "0" read later must come from the counter
    // itself.
    text->SetText("scene text");
    obj->AddComponent<T>();
    return text;
  }
  // The largest scale over the next seconds.
  float PeakScale(engine::ui::Text* t, double seconds) {
    float peak = 0.f;
    // Counts 60 frames to the second and drops any fraction: 0.5 s gives 30 frames. The frames
    // really run, so the bounce has moved on by that much when the call returns.
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      peak = std::max(peak, t->transform()->LocalScale().x);
    }
    return peak;
  }
  PlayerManager* Wallet() { return engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>(); }
};

TEST_F(CountersTest, RunCountersRestartAtZeroWhileKeysStartFromTheWallet) {
  auto* wallet = Wallet();
  wallet->SetTotalKeys(2);
  auto* coins = Counter<GameCoinsSetter>("GameCoins");
  auto* keys = Counter<GameKeysSetter>("GameKeys");
  auto* kills = Counter<GameKillsSetter>("GameKills");
  Frames(1);
  EXPECT_EQ(coins->String(), "0");
  EXPECT_EQ(keys->String(), "2");
  EXPECT_EQ(kills->String(), "0");

  // The texts are compared without running a frame, so each counter must write its number while
  // the event is being raised.
  LevelData::OnGameCoinsChanged.Raise(7);
  LevelData::OnGameKeysChanged.Raise(3);
  LevelData::OnGameKillsChanged.Raise(4);
  EXPECT_EQ(coins->String(), "7");
  EXPECT_EQ(keys->String(), "3");
  EXPECT_EQ(kills->String(), "4");

  // The next run's HUD: disabled, then enabled again.
  wallet->SetTotalKeys(1);
  for (auto* t : {coins, keys, kills}) t->gameObject()->SetActive(false);
  LevelData::OnGameCoinsChanged.Raise(99);  // not listening while disabled
  EXPECT_EQ(coins->String(), "7");
  for (auto* t : {coins, keys, kills}) t->gameObject()->SetActive(true);
  EXPECT_EQ(coins->String(), "0");
  // The wallet's 1 replaces the 3 from the last event: enabling reads the wallet afresh instead of
  // keeping the old text. No frame runs in between, so this happens on activation.
  EXPECT_EQ(keys->String(), "1");
  EXPECT_EQ(kills->String(), "0");
}

TEST_F(CountersTest, KeysShowZeroWithoutAWallet) {
  auto* keys = Counter<GameKeysSetter>("GameKeys");
  Frames(1);
  EXPECT_EQ(keys->String(), "0");
}

TEST_F(CountersTest, CoinsFollowTheWalletAndBounce) {
  // The counter wakes before the wallet: its first frame fills it in.
  auto* coins = Counter<CoinsSetter>("Coins");
  // Stored before the wallet is made, so that the wallet starts with 250 coins.
  engine::Prefs::SetInt("coinsAmount", 250);
  Wallet();
  Frames(1);
  EXPECT_EQ(coins->String(), "250");

  PlayerManager::Instance()->SetCoins(300);
  EXPECT_EQ(coins->String(), "300");
  EXPECT_GT(PeakScale(coins, 0.5), 1.2f) << "the wallet counter swells to 1.5";
  // Relies on the half second run just above, in which the bounce has to rise and also come back
  // to exactly 1.
  EXPECT_FLOAT_EQ(coins->transform()->LocalScale().x, 1.f) << "settled";
}

TEST_F(CountersTest, ChangesBounceTheCounterOnceAndSettle) {
  auto* kills = Counter<GameKillsSetter>("GameKills");
  Frames(1);
  // Raised after the first frame, so the bounce measured here comes from a change and not from the
  // counter's start.
  LevelData::OnGameKillsChanged.Raise(1);
  const float peak = PeakScale(kills, 0.6);
  EXPECT_GT(peak, 1.05f);
  // The peak has to lie between 1.05 and 1.2, which separates this bounce both from none at all
  // and from the larger one of the coin total.
  EXPECT_LT(peak, 1.2f) << "run counters bounce less than the wallet's";
  EXPECT_FLOAT_EQ(kills->transform()->LocalScale().x, 1.f);
}

}  // namespace
}  // namespace game
