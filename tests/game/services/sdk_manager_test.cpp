/*
 * Checks the layer between the game and the advert service: readiness per channel, rewarded
 * videos, interstitials, banner and native blocks, the exit dialog and the refresh event. The
 * calls go in through SDKManager or TrevikAds, and the effect is read from ADManager, the captured
 * trace or the helper object. Tests that play an advert set its readiness first and then step five
 * seconds, which has to outlast it.
 */
#include "game/services/sdk_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/scene/game_object.h"
#include "game/services/game_helper_manager.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

using SdkManagerTest = AdsTest;

TEST_F(SdkManagerTest, ReadinessOnTheCommonChannelIsAlwaysTrue) {
  struct Case {
    const char* channel;
    bool sdkReady;
    bool expected;
  };
  // On common the answer is true even when the service is not ready; on the other channels tried
  // it follows the service.
  const Case kCases[] = {
      {"common", false, true}, {"common", true, true}, {"vivo", false, false}, {"vivo", true, true}, {"oppo", false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.channel) + (c.sdkReady ? " ready" : " not ready"));
    SetChannel(c.channel);
    SetReady("skin_mfzs", c.sdkReady);
    EXPECT_EQ(SDKManager::IsAdReady("skin_mfzs"), c.expected);
    EXPECT_EQ(TrevikAds::isRewardedAvailable("skin_mfzs"), c.expected);
    EXPECT_EQ(TrevikAds::isInterstitialAvailable("skin_mfzs"), c.expected);
  }
}

TEST_F(SdkManagerTest, AVideoGrantsOnlyOnSuccess) {
  struct Case {
    const char* name;
    bool ready;
    ADResult result;
    bool granted;
    bool atOnce;
    const char* traced;
  };
  // In the last case the result is set to Success but the placement is not ready. Readiness is
  // judged first, so the answer is a refusal that comes at once.
  const Case kCases[] = {
      {"success", true, ADResult::Success, true, false, "Success"},
      {"failed", true, ADResult::Failed, false, false, "Failed"},
      {"not ready", false, ADResult::Success, false, true, "NotReady"},
  };
  // Even on "common", where every button shows, a video the channel cannot play answers at once.
  SetChannel("common");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Captured events pile up from case to case, so they are cleared to let the check below expect
    // exactly one.
    engine::Trace::ClearCaptured();
    SetReady("level_win_mfzs", c.ready);
    ADManager::Instance().SetResult("level_win_mfzs", c.result);
    // An optional keeps "no answer yet" apart from "answered no", which a plain bool could not do.
    std::optional<bool> answer;
    SDKManager::ShowVideo("level_win_mfzs", [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer.has_value(), c.atOnce);
    Advance(5.0);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.granted);
    auto ads = TraceEvents("ad");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0]["placement"], "level_win_mfzs");
    EXPECT_EQ(ads[0]["result"], c.traced);
  }
  // No callback at all is fine.
  SetReady("level_win_mfzs", true);
  SDKManager::ShowVideo("level_win_mfzs", {});
  // The advert has to run to its end, because that is when a missing callback would matter.
  Advance(5.0);
}

TEST_F(SdkManagerTest, TheRewardedCallOfThePublisherSideIsTheSameVideo) {
  SetReady("out_mfzs", true);
  int yes = 0;
  // Only a granted reward adds to the count, so 1 means one success and no second grant.
  TrevikAds::showRewarded("out_mfzs", [&](bool ok) { yes += ok ? 1 : 0; });
  Advance(5.0);
  EXPECT_EQ(yes, 1);
}

TEST_F(SdkManagerTest, AnInterstitialsCloseCallbackNeverRuns) {
  SetReady("level_fail", true);
  int closed = 0;
  TrevikAds::showInterstitial("level_fail", [&] { ++closed; });
  Advance(5.0);
  // The trace below shows that the advert did play to its end, so the count of zero is not due to
  // a failed start.
  EXPECT_EQ(closed, 0);
  auto ads = TraceEvents("ad");
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0]["placement"], "level_fail");
  EXPECT_EQ(ads[0]["result"], "Success");
}

TEST_F(SdkManagerTest, BannerAndNativeBlockAndTheHelperFlag) {
  // The helper has to exist before the native block is shown, since the flag checked below lives
  // on it.
  auto* helper = engine::GameObject::Create("GameHelperManager")->AddComponent<GameHelperManager>();
  EXPECT_FALSE(helper->isShowingNativeAd || helper->isRestoreByExit || helper->isShowingMiniVideo ||
               helper->isRestoreMiniVideo);

  TrevikAds::showBanner();
  EXPECT_TRUE(ADManager::Instance().IsShown("banner"));
  TrevikAds::hideBanner();
  EXPECT_FALSE(ADManager::Instance().IsShown("banner"));

  // Showing the native block does two things that must stay in step: it raises the helper's flag
  // and opens the load_msg placement. Closing it undoes both.
  TrevikAds::showNative();
  EXPECT_TRUE(helper->isShowingNativeAd);
  EXPECT_TRUE(ADManager::Instance().IsShown("load_msg"));
  TrevikAds::closeNative();
  EXPECT_FALSE(helper->isShowingNativeAd);
  EXPECT_FALSE(ADManager::Instance().IsShown("load_msg"));
}

TEST_F(SdkManagerTest, ExitGoesToTheChannelDialogOrTheGamesOwn) {
  for (bool support : {true, false}) {
    SCOPED_TRACE(support);
    ChannelSdk::MutableSettings().supportExit = support;
    int own = 0;
    SDKManager::ShowExitGame([&] { ++own; });
    // The game's own dialog is the fallback, called once when the channel offers no exit dialog
    // and not at all when it does.
    EXPECT_EQ(own, support ? 0 : 1);
  }
}

TEST_F(SdkManagerTest, RefreshReachesListenersWithItsPlacement) {
  auto* helper = engine::GameObject::Create("GameHelperManager")->AddComponent<GameHelperManager>();
  std::vector<std::string> seen;
  // The event belongs to the class and not to one helper, so a listener can subscribe without
  // holding the object that raises it.
  auto sub = GameHelperManager::OnVideoRefresh.Subscribe([&](const std::string& p) { seen.push_back(p); });
  helper->RefreshVideoPlacement("ad_rewarded_getSkipedChar");
  EXPECT_EQ(seen, (std::vector<std::string>{"ad_rewarded_getSkipedChar"}));
}

}  // namespace
}  // namespace game::testing
