#pragma once
// The store channel's SDK, served locally: simulated adverts by placement, the channel name, legal
// pages, exit and more-games dialogs and level statistics. Its behaviour comes from channel.json
// (or --channel FILE) and, in headless runs, from script commands.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/sdk/sdk_settings.h"

namespace game {

enum class ADResult { NotReady = -1, Success = 0, Failed = 1 };
const char* ADResultName(ADResult r);

using ADParam = std::map<std::string, std::string>;
using ADCallback = std::function<void(ADResult, const ADParam&)>;

// A box in screen pixels, origin bottom-left.
struct AdRect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;
};

// How a placement behaves in the simulation.
struct AdPolicy {
  enum class Readiness { Always, Never, After };
  Readiness readiness = Readiness::Always;
  float afterSeconds = 0.f;  // Readiness::After: ready this long after start-up and after each showing
  ADResult result = ADResult::Success;
};

// An address the game may hand to the system: https://, under 2048 bytes, no spaces or controls.
bool IsWebAddress(std::string_view url);

struct ChannelSettings {
  std::string channel = "common";
  float adSeconds = 3.f;           // length of a simulated advert in the window
  float headlessAdSeconds = 0.5f;  // and in headless runs
  AdPolicy defaultPolicy;
  std::map<std::string, AdPolicy> policies;  // by placement
  int interstitialFromLevel = 1;             // IsAdBeOpenInLevel: from this level on ...
  int interstitialEvery = 1;                 // ... every this many levels
  std::string privacyPolicyUrl;              // https: only
  std::string userAgreementUrl;
  std::string moreGamesUrl;
  std::string storePageUrl;  // the game's page in the store, opened by the rate popup
  bool supportExit = false;

  // Members missing or wrong keep the values above, with a warning naming them.
  static ChannelSettings FromText(std::string_view text, std::string_view owner);
};

class ADManager {
 public:
  static ADManager& Instance();

  bool IsAdReady(const std::string& adName) const;
  // Plays the advert and calls back once, from a later frame, when it ends. A placement that is
  // not ready, or a second advert while one plays, answers at once.
  void OpenAd(const std::string& adName, ADCallback callback = {});
  // Removes a shown "banner", "load_msg" or "mini_video"; harmless when none is shown.
  void CloseAd(const std::string& adName);
  void OpenYsAd(const std::string& adName, int pxWidth, int pxHeight, int pxX, int pxY);
  // Shows "mini_video" over rect once the placement is ready; the caller does not wait.
  void OpenYsAdWhenReady(const AdRect& rect, const std::string& positionName);
  bool IsAdBeOpenInLevel(const std::string& adName, int level) const;

  // The advert now playing full-screen, for the overlay that draws it.
  struct Playing {
    std::string placement;
    float remaining = 0.f;  // seconds of the countdown
    bool closable = false;  // the countdown is over
  };
  const std::optional<Playing>& Current() const { return playing_; }
  // The overlay's close button; only once the countdown is over.
  void CloseCurrent();
  // With an overlay shown, the advert waits for its close button; otherwise it ends by itself.
  void SetOverlayShown(bool shown) { overlayShown_ = shown; }
  bool IsShown(const std::string& adName) const;

  // Steering (settings file, script): readiness and result of a placement, "*" for all.
  void SetReadiness(const std::string& adName, AdPolicy::Readiness readiness, float afterSeconds = 0.f);
  void SetResult(const std::string& adName, ADResult result);

  // The application quits: the offline reward reads both keys at the next start.
  void OnApplicationQuit();

  void Tick(float realSeconds);

 private:
  friend class ChannelSdk;
  AdPolicy PolicyFor(const std::string& adName) const;
  void Finish(ADResult result);

  struct Pending {
    ADCallback callback;
    ADResult result;
    std::string placement;
  };
  std::optional<Playing> playing_;
  ADCallback playingCallback_;
  ADResult playingResult_ = ADResult::Success;
  std::vector<Pending> due_;
  std::map<std::string, double> readyAt_;  // by placement, on the SDK's own clock
  std::vector<std::string> shown_;         // banner and native blocks on screen
  std::optional<AdRect> miniVideoWaiting_;
  std::string miniVideoPosition_;
  bool overlayShown_ = false;
  double clock_ = 0.0;
};

class CoreManager {
 public:
  static CoreManager& Instance();
  const std::string& GetChannel() const;
  void OpenPrivacyPolicy();
  void OpenUserAgreementByWeb();
  // Only https: addresses are opened; anything else is refused with a warning.
  bool OpenUrl(const std::string& url, std::string_view what);
};

class PayManager {
 public:
  static PayManager& Instance();
  bool IsSupportExit() const;
  void OpenExitGame();
  void OpenMoreGame();
};

class TjManager {
 public:
  static TjManager& Instance();
  void StartLevel(const std::string& level);
  void FinishLevel(const std::string& level, const std::string& score);
};

// Start-up and settings of the whole channel SDK.
class ChannelSdk {
 public:
  // Reads the settings: the explicit file, else channel.json in the config dir, else defaults.
  static void Init(const SdkSession& session);
  static const ChannelSettings& Settings();
  static ChannelSettings& MutableSettings();
  static bool Headless();
  // The platform's open-URL; by default addresses are only reported to the trace.
  static void SetUrlOpener(std::function<bool(const std::string&)> opener);
  static void ResetForTests();
};

}  // namespace game
