/*
 * Runs the offline reward panel in a small Main scene and checks what it offers, what it pays and
 * where it leads. Away stores a login time, an exit time and a level; ShowText turns the stored
 * keys into an amount and opens the panel, and ReceiveReward pays it, plain or tripled after a
 * video, and moves on to Room. The keys therefore have to be set before ShowText. Each load of
 * Main points reward at a new panel.
 */
#include "game/progression/offline_reward.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "content/ui/offline_reward_panel.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/room/scene_loading.h"
#include "game/sdk/channel_sdk.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

// A present-day time: floats hold it in 128 s steps, and 1 920 s is fifteen of them.
constexpr float kLogin = 1766000000.f;

class OfflineRewardTest : public game_testing::GameTest {
 protected:
  // The builder for Main captures this because it stores the panel in reward at each load. Room
  // needs just one object, since the tests only ask whether it became the active scene.
  void SetUp() override {
    GameTest::SetUp();
    auto& scenes = engine::SceneManager::Instance();
    scenes.Register("Room", [] { engine::GameObject::Create("Room"); });
    scenes.Register("Main", [this] {
      engine::GameObject* canvas = engine::GameObject::Create("Canvas");
      engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
      reward = content::BuildOfflineRewardPanel(*canvas);
    });
    OpenMain();
  }
  void OpenMain() {
    engine::SceneManager::Instance().LoadNow("Main");
    Frames(1);
  }
  // The subtraction is done in floats, so seconds that are no multiple of 128 get rounded: 600
  // comes out as 640 s before kLogin, while 1920 stays exact.
  void Away(float seconds, int fitUpLevel) {
    Set(Keys::LoginTime, kLogin);
    Set(Keys::ExitTime, kLogin - seconds);
    Set(Keys::FitUpLevel1, fitUpLevel);
  }
  bool Shown() const { return reward->gameObject()->ActiveSelf(); }
  bool Loading() const { return reward->LoadingPanel->ActiveSelf(); }
  // Null until Main is first loaded; the tests stop using it once Room takes over.
  OfflineReward* reward = nullptr;
};

TEST_F(OfflineRewardTest, TheRewardIsTheLevelTimesTheMinutesAwayUpToTwoHours) {
  struct Case {
    const char* name;
    float login, exit;
    int level;
    int reward;  // 0: no panel
  };
  // Level 4 for 1920 s is 4 x 32 = 128; a day is cut to 120 minutes, 4 x 120 = 480. An exit time
  // of 0 puts the absence far past the cap, so level 1 gets 120. A login at or before the exit
  // gives nothing.
  const Case kCases[] = {
      {"32 minutes", kLogin, kLogin - 1920.f, 4, 128}, {"a day", kLogin, kLogin - 86400.f, 4, 480},
      {"never quit before", kLogin, 0.f, 1, 120},      {"clock moved back", kLogin, kLogin + 1920.f, 4, 0},
      {"no time at all", kLogin, kLogin, 4, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Hide the panel left open by the case before, or the cases that expect no panel would see the
    // old one.
    reward->gameObject()->SetActive(false);
    Set(Keys::LoginTime, c.login);
    Set(Keys::ExitTime, c.exit);
    Set(Keys::FitUpLevel1, c.level);
    reward->ShowText();
    EXPECT_EQ(Shown(), c.reward > 0);
    if (c.reward > 0) {
      EXPECT_EQ(reward->_rewardNum, c.reward);
      EXPECT_EQ(reward->coins->String(), std::to_string(c.reward));
    }
  }
}

TEST_F(OfflineRewardTest, TheTripleVideoPaysThreeTimesOnlyOnSuccess) {
  struct Case {
    const char* name;
    ADResult result;
    int coins;
    bool toRoom;
  };
  const Case kCases[] = {{"watched", ADResult::Success, 384, true}, {"failed", ADResult::Failed, 0, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new panel per case, since the watched case ends in Room with its reward already paid.
    OpenMain();
    Set(Keys::CoinsAmount, 0);
    Away(1920.f, 4);
    ADManager::Instance().SetResult(OfflineReward::kVideoPlacement, c.result);
    reward->ShowText();
    reward->ReceiveReward(true);
    // Four seconds are enough for the loading to finish and Room to become active; after a failed
    // video Main must still be active by then.
    Advance(4.0);
    EXPECT_EQ(Get(Keys::CoinsAmount), c.coins);
    EXPECT_EQ(engine::SceneManager::Instance().ActiveScene(), c.toRoom ? "Room" : "Main");
    if (!c.toRoom) {
      EXPECT_TRUE(Shown());  // the offer stays
    }
  }
}

TEST_F(OfflineRewardTest, TheNormalButtonPaysOnceWithoutAnalyticsAndLeadsToTheRoom) {
  Away(1920.f, 4);
  PlayerManager::Instance()->SetCoins(10);
  reward->ShowText();
  reward->ReceiveReward(false);
  // The second press must add nothing: 10 + 128 = 138, not 266.
  reward->ReceiveReward(false);
  EXPECT_EQ(Get(Keys::CoinsAmount), 138);
  EXPECT_TRUE(Logged(engine::LogType::Log, "普通领取"));
  EXPECT_TRUE(AnalyticsCalls("trackSoftIncome").empty());
  ASSERT_TRUE(Loading());
  auto* bar = reward->LoadingPanel->GetComponent<LoadingFromMain>()->loading.Get();
  ASSERT_NE(bar, nullptr);
  // Three frames catch the bar part way; ten more bring the load to its end.
  Frames(3);
  EXPECT_GT(bar->FillAmount(), 0.f);
  EXPECT_LT(bar->FillAmount(), 1.f);
  Frames(10);
  EXPECT_EQ(engine::SceneManager::Instance().ActiveScene(), "Room");
}

TEST_F(OfflineRewardTest, AWalletNearTheTopFillsUpInsteadOfWrapping) {
  Away(1920.f, 4);
  // Only 5 more coins fit, so adding 128 has to stop at INT32_MAX.
  PlayerManager::Instance()->SetCoins(INT32_MAX - 5);
  reward->ShowText();
  reward->ReceiveReward(false);
  EXPECT_EQ(Get(Keys::CoinsAmount), INT32_MAX);
}

TEST_F(OfflineRewardTest, TheOfferComesFromLevelFourOnceARun) {
  Away(1920.f, 4);
  PlayerManager::SetPlayerLevel(3);
  // A refused check must not use up the offer: level 3 is turned down, and level 4 still gets it
  // in the same run.
  EXPECT_FALSE(reward->CheckOfflineReward());
  EXPECT_FALSE(Shown());
  PlayerManager::SetPlayerLevel(4);
  EXPECT_TRUE(reward->CheckOfflineReward());
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Get(Keys::OfflineIsShow), 1);
  // The panel is hidden by hand so that a second offer would be noticed.
  reward->gameObject()->SetActive(false);
  EXPECT_FALSE(reward->CheckOfflineReward());
  EXPECT_FALSE(Shown());
  ASSERT_EQ(Traced("offline_reward_offered").size(), 1u);
}

TEST_F(OfflineRewardTest, TheVideoButtonShowsOnlyWhileItsAdvertIsReady) {
  for (bool ready : {true, false}) {
    SCOPED_TRACE(ready);
    ADManager::Instance().SetReadiness(OfflineReward::kVideoPlacement,
                                       ready ? AdPolicy::Readiness::Always : AdPolicy::Readiness::Never);
    reward->gameObject()->SetActive(false);
    // Level 1 with about ten minutes away still earns something, so the panel opens in both cases.
    Away(600.f, 1);
    reward->ShowText();
    EXPECT_EQ(reward->Button->ActiveSelf(), ready);
  }
}

TEST_F(OfflineRewardTest, WhileUpThePanelShowsTheNativeAdvertAndKeepsClosingTheMiniVideo) {
  // Keeps just the native advert and banner calls, in call order, so other advert traffic does not
  // disturb the comparisons.
  auto verbs = [] {
    std::vector<std::string> out;
    for (const auto& a : Traced("ad")) {
      const std::string call = a.value("call", "");
      if (call == "ShowNative" || call == "CloseNative" || call == "ShowBanner" || call == "HideBanner")
        out.push_back(call);
    }
    return out;
  };
  auto closes = [this] {
    int n = 0;
    for (auto& [t, m] : logs) n += m == "离线界面关闭互推.." ? 1 : 0;
    return n;
  };
  EXPECT_TRUE(verbs().empty()) << "a hidden panel touches no advert";
  Away(1920.f, 4);
  reward->ShowText();
  EXPECT_EQ(verbs(), (std::vector<std::string>{"ShowNative", "HideBanner"}));
  Advance(0.05);
  EXPECT_EQ(closes(), 0);
  // 0.05 + 2.1 = 2.15 s since the panel opened, just past the third close.
  Advance(2.1);
  EXPECT_EQ(closes(), 3);  // at 0.1 s, 1.1 s and 2.1 s
  // Taking the reward undoes the opening pair: the native advert closes, then the banner returns.
  reward->ReceiveReward(false);
  EXPECT_EQ(verbs(), (std::vector<std::string>{"ShowNative", "HideBanner", "CloseNative", "ShowBanner"}));
}

}  // namespace
}  // namespace game
