/*
 * Covers the channel settings and the services that read them: adverts, web addresses, exit
 * handling, level statistics and the script verb for adverts. Most advert tests load settings from
 * a small JSON text, open a placement, step time past the configured length and compare the
 * recorded results. ADManager and the settings are process-wide, so Configure has to run before
 * the advert it is meant to shape. Results collect in one vector in the order the callbacks
 * arrive, which lets a test check timing as well as outcome.
 */
#include "game/sdk/channel_sdk.h"

#include "engine/app/engine.h"
#include "engine/app/script.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/script_commands.h"
#include "tests/game/game_fixture.h"

namespace {

using game::ADManager;
using game::ADResult;
using game::ChannelSdk;

class ChannelSdkTest : public game_testing::GameTest {
 protected:
  // Replaces the whole settings object, so members absent from the JSON go back to their defaults
  // instead of keeping an earlier value.
  void Configure(const std::string& json) {
    auto& s = ChannelSdk::MutableSettings();
    s = game::ChannelSettings::FromText(json, "channel settings");
    s.adSeconds = s.headlessAdSeconds;  // the same length whether or not the run is headless
  }
  // Opens an advert and records its callbacks.
  void Open(const std::string& placement) {
    ADManager::Instance().OpenAd(placement, [this](ADResult r, const game::ADParam&) { results.push_back(r); });
  }
  std::vector<ADResult> results;
};

TEST_F(ChannelSdkTest, SettingsDefaultsAndBadMembers) {
  const game::ChannelSettings d = game::ChannelSettings::FromText("", "channel settings");
  EXPECT_EQ(d.channel, "common");
  EXPECT_FALSE(d.supportExit);
  EXPECT_EQ(game::CoreManager::Instance().GetChannel(), "common");

  // Each wrong member is dropped alone with a warning while its neighbours still load. The text
  // "yes" is no boolean, so supportExit stays false, and an interval of 0 becomes 1.
  const auto s = game::ChannelSettings::FromText(
      R"({"channel": "vivo", "supportExit": "yes", "interstitialEvery": 0,
          "ads": {"*": {"ready": "never"}, "skin_mfzs": {"ready": 2, "result": "failed"},
                  "gift_mfzs": {"ready": -1, "result": "maybe"}}})",
      "channel settings");
  EXPECT_EQ(s.channel, "vivo");
  EXPECT_FALSE(s.supportExit);
  EXPECT_EQ(s.interstitialEvery, 1);
  EXPECT_EQ(s.defaultPolicy.readiness, game::AdPolicy::Readiness::Never);
  EXPECT_EQ(s.policies.at("skin_mfzs").readiness, game::AdPolicy::Readiness::After);
  EXPECT_EQ(s.policies.at("skin_mfzs").result, ADResult::Failed);
  // The -1 is refused, so the placement keeps the "never" that the "*" entry set rather than the
  // built-in default.
  EXPECT_EQ(s.policies.at("gift_mfzs").readiness, game::AdPolicy::Readiness::Never) << "inherits the default";
  EXPECT_TRUE(Logged(engine::LogType::Warning, "supportExit"));
  EXPECT_TRUE(Logged(engine::LogType::Warning, "ads.gift_mfzs.ready"));
  EXPECT_TRUE(Logged(engine::LogType::Warning, "ads.gift_mfzs.result"));

  // Cleared so that the count below covers only the broken text, which gives one warning as a
  // whole and falls back to the defaults.
  logs.clear();
  const auto broken = game::ChannelSettings::FromText("{channel: vivo}", "channel settings");
  EXPECT_EQ(broken.channel, "common");
  EXPECT_EQ(CountLogs(engine::LogType::Warning), 1);
}

TEST_F(ChannelSdkTest, AnAdvertCallsBackOnceWhenItEnds) {
  // The first list is what must have arrived by the time OpenAd returns and the second what must
  // have arrived after the advert's length. They are equal when the advert cannot start: the
  // refusal comes at once and nothing follows it.
  struct Case {
    const char* json;
    std::vector<ADResult> expectAtOnce;
    std::vector<ADResult> expectAfter;
  };
  const Case kCases[] = {
      {R"({"headlessAdSeconds": 0.5})", {}, {ADResult::Success}},
      {R"({"headlessAdSeconds": 0.5, "ads": {"skin_mfzs": {"result": "failed"}}})", {}, {ADResult::Failed}},
      {R"({"ads": {"skin_mfzs": {"ready": "never"}}})", {ADResult::NotReady}, {ADResult::NotReady}},
  };
  ChannelSdk::Init({"", "/nonexistent/channel.json", "", true});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.json);
    Configure(c.json);
    results.clear();
    Open("skin_mfzs");
    EXPECT_EQ(results, c.expectAtOnce);
    // 0.3 seconds is short of the 0.5 second advert, and the further second below takes the total
    // to 1.3, well past its end.
    Advance(0.3);
    EXPECT_EQ(results, c.expectAtOnce) << "still playing";
    Advance(1.0);
    EXPECT_EQ(results, c.expectAfter);
    EXPECT_FALSE(ADManager::Instance().Current().has_value());
  }
}

TEST_F(ChannelSdkTest, AdvertsPlayInRealTimeWhileTheGameIsPaused) {
  Configure(R"({"headlessAdSeconds": 0.5})");
  // With a scale of zero game time stands still, so the 0.6 seconds below can end the 0.5 second
  // advert only if it counts real time.
  engine::Time::SetTimeScale(0.f);
  Open("out_mfzs");
  Advance(0.6);
  EXPECT_EQ(results, std::vector<ADResult>{ADResult::Success});
  // The scale is process-wide, so it is put back to normal before the test ends.
  engine::Time::SetTimeScale(1.f);
}

TEST_F(ChannelSdkTest, ASecondAdvertWhileOnePlaysFailsAtOnce) {
  Configure(R"({"headlessAdSeconds": 0.5})");
  Open("skin_mfzs");
  Open("gift_mfzs");
  // The refusal of the second advert arrives first; the first one plays on undisturbed and reports
  // its success when its time is up.
  EXPECT_EQ(results, std::vector<ADResult>{ADResult::Failed});
  Advance(0.6);
  EXPECT_EQ(results, (std::vector<ADResult>{ADResult::Failed, ADResult::Success}));
}

TEST_F(ChannelSdkTest, ReadinessAfterSecondsRearmsAfterEachShowing) {
  // pass_mfzs becomes ready after one second, while gift_mfzs has no entry and follows the
  // default, which is ready at once.
  Configure(R"({"headlessAdSeconds": 0.2, "ads": {"pass_mfzs": {"ready": 1}}})");
  auto& ads = ADManager::Instance();
  EXPECT_FALSE(ads.IsAdReady("pass_mfzs"));
  EXPECT_TRUE(ads.IsAdReady("gift_mfzs"));
  Advance(1.05);
  ASSERT_TRUE(ads.IsAdReady("pass_mfzs"));
  Open("pass_mfzs");
  // Outlasts the 0.2 second advert but not the one second of loading that its showing started
  // again.
  Advance(0.25);
  EXPECT_EQ(results, std::vector<ADResult>{ADResult::Success});
  EXPECT_FALSE(ads.IsAdReady("pass_mfzs")) << "loading the next one";
  Advance(1.05);
  EXPECT_TRUE(ads.IsAdReady("pass_mfzs"));
}

TEST_F(ChannelSdkTest, AnOverlayWaitsForItsCloseButton) {
  Configure(R"({"headlessAdSeconds": 0.2})");
  auto& ads = ADManager::Instance();
  // Tells the manager that an overlay is present without building one, so CloseCurrent below plays
  // the part of the close button.
  ads.SetOverlayShown(true);
  Open("skin_mfzs");
  ads.CloseCurrent();  // the countdown is still running
  Advance(0.5);
  EXPECT_TRUE(results.empty());
  ASSERT_TRUE(ads.Current().has_value());
  // At 0.5 seconds the 0.2 second countdown is long over, yet the advert is still current; running
  // out of time makes it closable but does not end it.
  EXPECT_TRUE(ads.Current()->closable);
  ads.CloseCurrent();
  EXPECT_EQ(results, std::vector<ADResult>{ADResult::Success});
  // The flag lives in the singleton, so it is cleared for whatever runs next.
  ads.SetOverlayShown(false);
}

TEST_F(ChannelSdkTest, BlocksShowAndCloseAndTheMiniVideoWaitsUntilReady) {
  Configure(R"({"ads": {"mini_video": {"ready": 0.5}}})");
  auto& ads = ADManager::Instance();
  ads.OpenAd("banner");
  EXPECT_TRUE(ads.IsShown("banner"));
  ads.CloseAd("banner");
  ads.CloseAd("banner");  // harmless
  EXPECT_FALSE(ads.IsShown("banner"));
  // The request is remembered: the block stays hidden while it loads and appears after half a
  // second without a second call.
  ads.OpenYsAdWhenReady({10.f, 20.f, 300.f, 200.f}, "main");
  Frames(2);
  EXPECT_FALSE(ads.IsShown("mini_video"));
  Advance(0.6);
  EXPECT_TRUE(ads.IsShown("mini_video"));
  // The banner was closed twice, but only the call that really hid it leaves a trace.
  EXPECT_EQ(Traced("ad_close").size(), 1u);
}

TEST_F(ChannelSdkTest, InterstitialPolicyByLevel) {
  Configure(R"({"interstitialFromLevel": 3, "interstitialEvery": 2})");
  std::vector<int> open;
  for (int level = 1; level <= 8; ++level)
    if (ADManager::Instance().IsAdBeOpenInLevel("level_win", level)) open.push_back(level);
  // The first level allowed is 3 and the step is 2, which gives 3, 5 and 7; levels 1 and 2 lie
  // before the start, and 4, 6 and 8 fall between steps.
  EXPECT_EQ(open, (std::vector<int>{3, 5, 7}));
}

TEST_F(ChannelSdkTest, OnlyHttpsAddressesOpen) {
  std::vector<std::string> opened;
  // The replacement opener only records the address, so the test starts no browser.
  ChannelSdk::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // Covers an empty address, other schemes, https without a host, a space, a line break and a
  // scheme in capitals; the check is strict about case.
  const char* kRefused[] = {"",         "http://example.org/privacy", "file:///etc/passwd",  "javascript:alert(1)",
                            "https://", "https://example.org/a b",    "HTTPS://example.org", "https://x\n.org"};
  for (const char* url : kRefused) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(game::CoreManager::Instance().OpenUrl(url, "privacyPolicyUrl"));
  }
  EXPECT_TRUE(opened.empty());
  Configure(R"({"privacyPolicyUrl": "https://example.org/privacy", "userAgreementUrl": "ftp://example.org/terms"})");
  game::CoreManager::Instance().OpenPrivacyPolicy();
  game::CoreManager::Instance().OpenUserAgreementByWeb();
  // Only the https address gets through; the ftp one is held back and leaves a warning that names
  // its member.
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
  EXPECT_TRUE(Logged(engine::LogType::Warning, "userAgreementUrl"));
}

TEST_F(ChannelSdkTest, BadAddressesAreDroppedWhenTheSettingsLoad) {
  struct Case {
    const char* url;
    bool kept;
  };
  // An empty address counts as kept because it simply means none was set, so it must not cause a
  // warning.
  const Case cases[] = {{"https://example.org/more", true}, {"javascript:alert(1)", false},
                        {"file:///etc/passwd", false},     {"http://example.org", false},
                        {"https://a b.org", false},        {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Without this, the warning of a refused address would still be found when the next accepted
    // one is checked.
    logs.clear();
    const std::string json =
        std::string("{\"moreGamesUrl\": \"") + c.url + "\", \"storePageUrl\": \"" + c.url + "\"}";
    const auto s = game::ChannelSettings::FromText(json, "channel settings");
    EXPECT_EQ(s.moreGamesUrl, c.kept ? c.url : "");
    EXPECT_EQ(s.storePageUrl, c.kept ? c.url : "");
    EXPECT_EQ(Logged(engine::LogType::Warning, "member 'storePageUrl'"), !c.kept);
  }
}

TEST_F(ChannelSdkTest, QuitStoresExitTimeAndResetsTheOfflineOffer) {
  game::Set(game::Keys::OfflineIsShow, 1);
  engine::Engine::Instance().Shutdown();
  EXPECT_EQ(game::Get(game::Keys::OfflineIsShow), 0);
  // The bound lies far above zero and above any time counted from program start, so a value that
  // was never stored or came from such a clock fails.
  EXPECT_GT(game::Get(game::Keys::ExitTime), 1.7e9f);
}

TEST_F(ChannelSdkTest, LevelStatisticsAndDialogsAreTraced) {
  game::TjManager::Instance().StartLevel("L_4");
  game::TjManager::Instance().FinishLevel("L_4", "");
  const auto stats = Traced("level_stats");
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats[0]["op"], "StartLevel");
  EXPECT_EQ(stats[1]["level"], "L_4");
  game::PayManager::Instance().OpenMoreGame();
  EXPECT_EQ(Traced("channel_more_games").size(), 1u);
  EXPECT_FALSE(game::PayManager::Instance().IsSupportExit());
}

TEST_F(ChannelSdkTest, ScriptVerbSteersAdverts) {
  game::RegisterScriptCommands();
  // The second registration is deliberate: registering the verb again must do no harm.
  game::RegisterScriptCommands();
  const auto* cmd = engine::ScriptCommands::Find("ad");
  ASSERT_NE(cmd, nullptr);
  // A validator returns an error text or nothing, so a value here means the line is refused. The
  // second line is refused because it lacks a mode.
  EXPECT_TRUE(cmd->validate({"skin_mfzs", "maybe"}).has_value());
  EXPECT_TRUE(cmd->validate({"skin_mfzs"}).has_value());
  EXPECT_FALSE(cmd->validate({"skin_mfzs", "never"}).has_value());

  const auto parsed = engine::ParseScript("at 0 ad skin_mfzs never\nat 0 ad * fail\n", "test.script");
  ASSERT_TRUE(parsed.Ok()) << parsed.error;
  // The parsed lines are run by hand, so their start times play no part.
  for (const auto& line : parsed.lines) cmd->run(line.args);
  EXPECT_FALSE(ADManager::Instance().IsAdReady("skin_mfzs"));
  Configure(R"({"headlessAdSeconds": 0.1})");
  // Configure has just swapped in fresh settings, so the rule for "*" is given again.
  cmd->run({"*", "fail"});
  Open("gift_mfzs");
  Advance(0.2);
  EXPECT_EQ(results, std::vector<ADResult>{ADResult::Failed});
  // A rule for a named placement beats the one for "*", which still says fail at this point.
  cmd->run({"gift_mfzs", "success"});
  Open("gift_mfzs");
  Advance(0.2);
  EXPECT_EQ(results, (std::vector<ADResult>{ADResult::Failed, ADResult::Success}));
}

}  // namespace
