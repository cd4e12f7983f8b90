#pragma once
// The publisher SDK, served locally: start-up with a progress value, the remote game
// configuration, analytics, localized messages, the rate popup and consent.
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "game/config/trevik_game_config.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/sdk_settings.h"

namespace game {

struct TrevikConfig {
  std::string appKey;  // deployment settings, empty when absent
  std::string attributionKey;
  std::string bannerUnitId;  // adverts go through the channel SDK, so the unit ids stay empty
  std::string interstitialUnitId;
  std::string rewardedUnitId;
  std::string languageOverride = "zh";
  int segmentOverride = -1;
};

class Trevik {
 public:
  // Where this run keeps its files; call before init.
  static void Configure(const SdkSession& session);

  // Starts an initialisation that completes over the next frames (see sdkInitSeconds). The remote
  // document is read now: the explicit file, else remote-config.json in the config dir.
  static void init(const TrevikConfig& config);
  static void init(const TrevikConfig& config, const DeploymentSettings& settings);
  static bool isInitialized() { return initialized_; }
  static float initializedProgress() { return progress_; }
  // Every default, overwritten member by member by the remote document.
  static const TrevikGameConfig& gameConfig();
  static const TrevikConfig& config() { return config_; }
  static const std::string& language() { return language_; }

  static void trackLevelStarted(int level);
  static void trackLevelCompleted(int level, int score);
  static void trackLevelFailed(int level, int score);
  // source: 1 Free, 2 Ads, 3 SoftCurrency, 4 HardCurrency, 5 IAP
  static void trackItem(const std::string& item, int owned, int source, const std::map<std::string, std::string>& data);
  static void trackItemLoss(const std::string& item, int owned, int source,
                            const std::map<std::string, std::string>& data);
  static void trackSoftIncome(int amount, int total, const std::string& place);
  static void trackSoftOutcome(int amount, int total, const std::string& place);
  static void trackScreen(const std::string& name);

  // True: the game shows its own rate popup.
  static bool showCustomRateAppPopup();
  static void revokeGdprConsent();
  static bool gdprConsentRevoked() { return consentRevoked_; }

  static bool hasLocalizedMessage(std::string_view key);
  // Fills "{0}".."{4}" with the values given (at most five); a placeholder without a value stays.
  static std::string getLocalizedString(std::string_view key, std::span<const std::string> values = {});

  // Tests: a remote document given as text ("" for none) and a language, loaded at once.
  static void LoadRemoteConfigText(std::string_view text);
  static void SetLanguage(const std::string& language);
  static void SetMessagesForTests(const std::map<std::string, std::string>& messages);
  // Tests: back to an uninitialised SDK with defaults and no files.
  static void ResetForTests();

  // Engine internal: once a frame.
  static void Tick(float realSeconds);

 private:
  static inline bool initialized_ = false;
  static inline bool initializing_ = false;
  static inline bool consentRevoked_ = false;
  static inline float progress_ = 0.f;
  static inline float initSeconds_ = 0.1f;
  static inline float elapsed_ = 0.f;
  static inline TrevikConfig config_;
  static inline std::string language_;
};

// Start-up glue and the wire constants the game passes to the advert layer.
class TrevikApp {
 public:
  // Once when the application loads: fills a TrevikConfig from the deployment settings.
  static void init();

  static constexpr const char* AD_REW_REVIVE = "level_fail_mfzs";
  static constexpr const char* AD_INT_RESTART = "game_fail";
  static constexpr const char* AD_LEVEL_FAIL = "level_fail";
  static constexpr const char* AD_LEVEL_WIN = "level_win";
  static constexpr const char* AD_GAME_WIN = "game_win";
  static constexpr const char* AD_REW_XCOLLECT = "level_win_mfzs";
  static constexpr const char* AD_GET_NEWCHAR = "skin_mfzs";
  static constexpr const char* AD_REW_GETSKIPED = "ad_rewarded_getSkipedChar";
  static constexpr const char* AD_CHANGEHAT = "ad_rewarded_changeHat";
  static constexpr const char* AD_MORE_KEY = "gift_mfzs";
  static constexpr const char* AD_RANK_POINTS = "pass_mfzs";
  static constexpr const char* OFFLINE_REWARD = "out_mfzs";
  static constexpr const char* AD_LEVEL_ROOM0 = "dj_mfzs";
  static constexpr const char* AD_LEVEL_ROOM1 = "level_up_mfzs";
  static constexpr const char* AD_LEVEL_ROOM2 = "double_mfzs";
  // Defined for the wire, never shown.
  static constexpr const char* AD_INT_CONTINUE = "ad_interstitial_continue";
  static constexpr const char* AD_INTERSTITIAL = "ad_interstitial";
  static constexpr const char* AD_REWARDED = "ad_rewarded";
  static constexpr const char* AD_REW_NEWCHAR = "ad_rewarded_newChar";
  // Persisted keys, named once in persisted_keys.h.
  static constexpr std::string_view LOGIN_TIME = Keys::LoginTime.name;
  static constexpr std::string_view EXIT_TIME = Keys::ExitTime.name;
  static constexpr std::string_view OFFLINE_SHOW = Keys::OfflineIsShow.name;
  static constexpr std::string_view FREE_TREBEL = Keys::FreeTrebel.name;
};

}  // namespace game
