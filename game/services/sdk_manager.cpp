/*
 * Passes advert, legal page and exit requests to the channel's managers and writes advert calls to
 * the trace. SDKManager does the work, and TrevikAds maps the publisher SDK's operations onto it,
 * adding the native block's flag that GameHelperManager holds. Results come back through callbacks
 * given to OpenAd.
 */
#include "game/services/sdk_manager.h"

#include "engine/core/trace.h"
#include "game/core/common_tools.h"
#include "game/sdk/channel_sdk.h"
#include "game/services/game_helper_manager.h"

namespace game {

namespace {

void TraceAd(const std::string& call, const std::string& placement, const char* result) {
  nlohmann::json fields{{"call", call}, {"placement", placement}};
  // Without a result the field is left out, which marks a request whose outcome is not reported.
  if (result) fields["result"] = result;
  engine::Trace::Emit("ad", std::move(fields));
}

}  // namespace

bool SDKManager::IsAdReady(const std::string& adType) {
  if (CoreManager::Instance().GetChannel() == "common") return true;
  return ADManager::Instance().IsAdReady(adType);
}

void SDKManager::ShowVideo(const std::string& adType, std::function<void(bool)> action) {
  // Asks ADManager directly, so a button that IsAdReady shows on "common" can still end here with
  // action(false), called before ShowVideo returns.
  if (!ADManager::Instance().IsAdReady(adType)) {
    TraceAd("ShowVideo", adType, ADResultName(ADResult::NotReady));
    if (action) action(false);
    return;
  }
  // adType and action are captured by value, so the callback does not depend on the caller's
  // arguments still existing when the result arrives. Any result other than Success gives
  // action(false).
  ADManager::Instance().OpenAd(adType, [adType, action = std::move(action)](ADResult result, const ADParam&) {
    TraceAd("ShowVideo", adType, ADResultName(result));
    if (action) action(result == ADResult::Success);
  });
}

void SDKManager::ShowInterstitial(const std::string& adType) {
  // The callback only reports how it ended: nothing of the game waits for an interstitial.
  ADManager::Instance().OpenAd(adType, [adType](ADResult result, const ADParam&) {
    TraceAd("ShowInterstitial", adType, ADResultName(result));
  });
}

void SDKManager::ShowBanner() {
  TraceAd("ShowBanner", "banner", nullptr);
  ADManager::Instance().OpenAd("banner");
}

void SDKManager::HideBanner() {
  TraceAd("HideBanner", "banner", nullptr);
  ADManager::Instance().CloseAd("banner");
}

void SDKManager::ShowNative() {
  TraceAd("ShowNative", "load_msg", nullptr);
  CommonTools::OpenNativeAd();
}

void SDKManager::CloseNative() {
  TraceAd("CloseNative", "load_msg", nullptr);
  ADManager::Instance().CloseAd("load_msg");
}

void SDKManager::ShowPrivacy() { CoreManager::Instance().OpenPrivacyPolicy(); }

void SDKManager::ShowUserAgree() { CoreManager::Instance().OpenUserAgreementByWeb(); }

void SDKManager::ShowExitGame(const std::function<void()>& callback) {
  // When the channel has its own dialog, callback is not called; an empty callback without such a
  // dialog does nothing.
  if (PayManager::Instance().IsSupportExit()) {
    PayManager::Instance().OpenExitGame();
  } else if (callback) {
    callback();
  }
}

void TrevikAds::showInterstitial(const std::string& place, const std::function<void()>& /*onClose*/) {
  SDKManager::ShowInterstitial(place);
}

void TrevikAds::showNative() {
  // The flag is kept here and not in SDKManager's own functions, so showing and closing should
  // both go through TrevikAds. Without a helper in the scene the advert still opens.
  if (auto* helper = GameHelperManager::Instance()) helper->isShowingNativeAd = true;
  SDKManager::ShowNative();
}

void TrevikAds::closeNative() {
  if (auto* helper = GameHelperManager::Instance()) helper->isShowingNativeAd = false;
  SDKManager::CloseNative();
}

}  // namespace game
