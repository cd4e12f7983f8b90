#pragma once
// Every advert of the game goes through here to the channel SDK: rewarded videos, interstitials,
// the banner, the native block, the legal pages and the exit dialog.
#include <functional>
#include <string>

namespace game {

class SDKManager {
 public:
  // True on the "common" channel whatever the SDK says, so every video button shows there.
  static bool IsAdReady(const std::string& adType);
  // action(true) only when the video earned its reward; false at once when none is ready (the
  // "common" rule does not apply here). action may be empty.
  static void ShowVideo(const std::string& adType, std::function<void(bool)> action);
  static void ShowInterstitial(const std::string& adType);
  static void ShowBanner();
  static void HideBanner();
  static void ShowNative();
  static void CloseNative();
  static void ShowPrivacy();
  static void ShowUserAgree();
  // The channel's exit dialog when it has one; otherwise callback opens the game's own.
  static void ShowExitGame(const std::function<void()>& callback);
};

// The publisher SDK's advert operations, all played through the channel SDK.
class TrevikAds {
 public:
  static void showBanner() { SDKManager::ShowBanner(); }
  static void hideBanner() { SDKManager::HideBanner(); }
  static bool isRewardedAvailable(const std::string& place) { return SDKManager::IsAdReady(place); }
  static bool isInterstitialAvailable(const std::string& place) { return SDKManager::IsAdReady(place); }
  // onClose never runs: callers go on at once.
  static void showInterstitial(const std::string& place, const std::function<void()>& onClose);
  static void showRewarded(const std::string& place, std::function<void(bool)> onClose) {
    SDKManager::ShowVideo(place, std::move(onClose));
  }
  static void showNative();
  static void closeNative();
};

}  // namespace game
