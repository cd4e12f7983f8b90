/*
 * Simulates the channel's services locally: adverts, web links, the exit dialog, the more-games
 * link and level statistics, reporting what happens as trace events. ChannelSdk::Init reads the
 * settings that all the managers share, resets the advert clock and installs the frame hooks. A
 * full-screen advert goes from OpenAd through Tick, which counts it down, to Finish, which reports
 * the result to the callback. Placements treated as blocks are only listed as shown until CloseAd
 * and have no countdown or result.
 */
#include "game/sdk/channel_sdk.h"

#include <algorithm>
#include <chrono>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/wall_clock.h"
#include "engine/json/json_reader.h"
#include "engine/prefs/prefs.h"
#include "game/player_data/persisted_keys.h"

namespace game {
namespace {

ChannelSettings g_settings;
bool g_headless = false;
std::function<bool(const std::string&)> g_urlOpener;

bool IsBlockPlacement(std::string_view name) { return name == "banner" || name == "load_msg" || name == "mini_video"; }

// The function-local static makes the hooks register once, however often Init or ResetForTests
// runs. The lambdas look the manager up on each call instead of holding a pointer.
void EnsureHooks() {
  static const bool hooked = [] {
    auto& eng = engine::Engine::Instance();
    eng.AddHook(engine::FramePhase::Input, [] { ADManager::Instance().Tick(engine::Time::UnscaledDeltaTime()); });
    eng.AddHook(engine::FramePhase::Shutdown, [] { ADManager::Instance().OnApplicationQuit(); });
    return true;
  }();
  (void)hooked;
}

// An unknown word gives no value instead of a default, so ReadPolicy can warn and leave the
// policy's result as it was.
std::optional<ADResult> ResultFromName(std::string_view s) {
  if (s == "success") return ADResult::Success;
  if (s == "failed" || s == "fail") return ADResult::Failed;
  if (s == "notready") return ADResult::NotReady;
  return std::nullopt;
}

// {"ready": "always" | "never" | seconds, "result": "success" | "failed" | "notready"}
void ReadPolicy(const engine::Json& j, const std::string& where, AdPolicy& out) {
  if (!j.is_object()) {
    engine::Log::Warning(where + " is not an object; keeping its defaults");
    return;
  }
  // The two members are judged separately: a bad "ready" is reported and skipped while a good
  // "result" beside it still counts. For example, 30 means ready after 30 seconds, while -1 or
  // "30" as a string keeps the previous readiness.
  if (auto it = j.find("ready"); it != j.end()) {
    if (it->is_string() && *it == "always") {
      out.readiness = AdPolicy::Readiness::Always;
    } else if (it->is_string() && *it == "never") {
      out.readiness = AdPolicy::Readiness::Never;
    } else if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0.0 &&
               it->get<double>() <= 86400.0) {
      out.readiness = AdPolicy::Readiness::After;
      out.afterSeconds = it->get<float>();
    } else {
      engine::Log::Warning(where + ".ready must be \"always\", \"never\" or seconds 0..86400; keeping the default");
    }
  }
  if (auto it = j.find("result"); it != j.end()) {
    std::optional<ADResult> r = it->is_string() ? ResultFromName(it->get_ref<const std::string&>()) : std::nullopt;
    if (r) {
      out.result = *r;
    } else {
      engine::Log::Warning(where + ".result must be \"success\", \"failed\" or \"notready\"; keeping the default");
    }
  }
}

std::int64_t UtcSecondsNow() {
  return engine::WallClock::UtcSeconds();
}

}  // namespace

const char* ADResultName(ADResult r) {
  switch (r) {
    case ADResult::NotReady:
      return "NotReady";
    case ADResult::Success:
      return "Success";
    case ADResult::Failed:
      return "Failed";
  }
  return "?";
}

// Always returns usable settings: empty text gives the defaults silently, and text that does not
// parse gives them with a warning.
ChannelSettings ChannelSettings::FromText(std::string_view text, std::string_view owner) {
  ChannelSettings s;
  if (text.empty()) return s;
  engine::JsonParseResult doc = engine::ParseJson(text, owner);
  if (!doc) {
    engine::Log::Warning(doc.error + "; using the default channel settings");
    return s;
  }
  engine::JsonReader r(doc.value, owner);
  r.Read("channel", s.channel);
  r.Read("adSeconds", s.adSeconds);
  r.Read("headlessAdSeconds", s.headlessAdSeconds);
  r.Read("interstitialFromLevel", s.interstitialFromLevel);
  r.Read("interstitialEvery", s.interstitialEvery);
  r.Read("privacyPolicyUrl", s.privacyPolicyUrl);
  r.Read("userAgreementUrl", s.userAgreementUrl);
  r.Read("moreGamesUrl", s.moreGamesUrl);
  r.Read("storePageUrl", s.storePageUrl);
  r.Read("supportExit", s.supportExit);
  const std::string o(owner);
  // Checked here, so a bad address is reported when the file is read, not when a player taps it.
  for (auto [member, url] : {std::pair{"privacyPolicyUrl", &s.privacyPolicyUrl},
                             std::pair{"userAgreementUrl", &s.userAgreementUrl},
                             std::pair{"moreGamesUrl", &s.moreGamesUrl}, std::pair{"storePageUrl", &s.storePageUrl}}) {
    // An empty address simply means the link is not set, so it passes without a warning.
    if (url->empty() || IsWebAddress(*url)) continue;
    engine::Log::Warning(o + ": member '" + member + "' = '" + *url +
                         "' is not an https:// address; dropped it (the link stays disabled)");
    url->clear();
  }
  // Durations are limited to 0..600 seconds without a warning, so -3 becomes 0 and 900 becomes
  // 600. With 0 the advert runs out on the first tick after it opens.
  s.adSeconds = std::clamp(s.adSeconds, 0.f, 600.f);
  s.headlessAdSeconds = std::clamp(s.headlessAdSeconds, 0.f, 600.f);
  if (s.interstitialEvery < 1) {
    engine::Log::Warning(o + ": interstitialEvery must be at least 1; using 1");
    s.interstitialEvery = 1;
  }
  engine::Json ads;
  if (r.Read("ads", ads)) {
    if (!ads.is_object()) {
      engine::Log::Warning(o + ": member 'ads' must be an object of placements; ignoring it");
    } else {
      for (auto it = ads.begin(); it != ads.end(); ++it) {
        if (it.key() == "*") {
          ReadPolicy(it.value(), o + ": ads.*", s.defaultPolicy);
        } else {
          // A named placement starts from the default policy as it stands at this moment, so
          // {"result": "failed"} alone keeps the default readiness. An entry for "*" therefore
          // affects only the placements visited after it.
          AdPolicy p = s.defaultPolicy;
          ReadPolicy(it.value(), o + ": ads." + it.key(), p);
          s.policies[it.key()] = p;
        }
      }
    }
  }
  return s;
}

// ---- ADManager ----

ADManager& ADManager::Instance() {
  static ADManager m;
  return m;
}

AdPolicy ADManager::PolicyFor(const std::string& adName) const {
  auto it = g_settings.policies.find(adName);
  return it != g_settings.policies.end() ? it->second : g_settings.defaultPolicy;
}

bool ADManager::IsAdReady(const std::string& adName) const {
  const AdPolicy p = PolicyFor(adName);
  switch (p.readiness) {
    case AdPolicy::Readiness::Always:
      return true;
    case AdPolicy::Readiness::Never:
      return false;
    case AdPolicy::Readiness::After: {
      auto it = readyAt_.find(adName);
      // Until a placement has finished once, its delay counts from the clock's zero; afterwards
      // Finish stores the next due time. With a delay of 30 it is ready at 30, and if it finishes
      // at 50 it is ready again at 80.
      const double at = it != readyAt_.end() ? it->second : p.afterSeconds;
      // The small margin keeps rounding in the summed frame times from delaying an advert that is
      // due exactly now.
      return clock_ + 1e-9 >= at;
    }
  }
  return false;
}

void ADManager::OpenAd(const std::string& adName, ADCallback callback) {
  // A block placement appears at once or not at all, and its callback is not called. Opening it
  // twice leaves one entry in the shown list but traces both requests.
  if (IsBlockPlacement(adName)) {
    if (!IsAdReady(adName)) {
      engine::Trace::Emit("ad_not_ready", {{"placement", adName}});
      return;
    }
    if (!IsShown(adName)) shown_.push_back(adName);
    engine::Trace::Emit("ad_show", {{"placement", adName}});
    return;
  }
  engine::Trace::Emit("ad_open", {{"placement", adName}});
  // Only one advert plays at a time. The second request is answered before this call returns, and
  // the running advert keeps its own callback and countdown.
  if (playing_) {
    engine::Log::Warning("ADManager: advert " + adName + " asked for while " + playing_->placement +
                         " plays; answering Failed");
    engine::Trace::Emit("ad_result", {{"placement", adName}, {"result", ADResultName(ADResult::Failed)}});
    if (callback) callback(ADResult::Failed, {{"placement", adName}});
    return;
  }
  if (!IsAdReady(adName)) {
    engine::Trace::Emit("ad_result", {{"placement", adName}, {"result", ADResultName(ADResult::NotReady)}});
    if (callback) callback(ADResult::NotReady, {{"placement", adName}});
    return;
  }
  const AdPolicy p = PolicyFor(adName);
  // Length and result are fixed here, so later changes to the settings do not affect an advert
  // already playing. The callback waits for Finish.
  playing_ = Playing{adName, g_headless ? g_settings.headlessAdSeconds : g_settings.adSeconds, false};
  playingCallback_ = std::move(callback);
  playingResult_ = p.result;
}

void ADManager::Finish(ADResult result) {
  if (!playing_) return;
  const std::string placement = playing_->placement;
  const AdPolicy p = PolicyFor(placement);
  // The next due time is stored before the callback runs, so asking for the same placement from
  // inside it already meets the new delay.
  if (p.readiness == AdPolicy::Readiness::After) readyAt_[placement] = clock_ + p.afterSeconds;
  // The callback is moved out and the playing state cleared before it is called, because it may
  // open another advert. If the state were still set, that request would be answered Failed, and
  // clearing it afterwards would wipe the new advert.
  ADCallback cb = std::move(playingCallback_);
  playing_.reset();
  playingCallback_ = {};
  engine::Trace::Emit("ad_result", {{"placement", placement}, {"result", ADResultName(result)}});
  if (cb) cb(result, {{"placement", placement}});
}

void ADManager::CloseCurrent() {
  // Does nothing while the countdown still runs or when no advert plays, so an early call cannot
  // cut an advert short.
  if (playing_ && playing_->closable) Finish(playingResult_);
}

void ADManager::Tick(float realSeconds) {
  // Negative frame times count as zero, so neither the clock nor the countdown below can run
  // backwards.
  clock_ += std::max(0.f, realSeconds);
  if (miniVideoWaiting_ && IsAdReady("mini_video")) {
    const AdRect r = *miniVideoWaiting_;
    // The request is cleared as it is served, so a mini video that waited is announced once and
    // not on each later tick.
    miniVideoWaiting_.reset();
    if (!IsShown("mini_video")) shown_.push_back("mini_video");
    engine::Trace::Emit(
        "ad_show",
        {{"placement", "mini_video"}, {"position", miniVideoPosition_}, {"rect", {r.x, r.y, r.width, r.height}}});
  }
  if (!playing_) return;
  // Stops at zero: with 0.01 seconds left and a frame of 0.016, the rest is 0 and the advert can
  // be closed.
  playing_->remaining = std::max(0.f, playing_->remaining - std::max(0.f, realSeconds));
  if (playing_->remaining <= 0.f) {
    playing_->closable = true;
    // With an overlay on screen the finished advert waits for CloseCurrent; without one, as nobody
    // could press a button, it ends here with its stored result.
    if (!overlayShown_) Finish(playingResult_);
  }
}

bool ADManager::IsShown(const std::string& adName) const {
  return std::find(shown_.begin(), shown_.end(), adName) != shown_.end();
}

void ADManager::CloseAd(const std::string& adName) {
  // Cancels a mini video that is still waiting, before the search below, which would return early
  // because it is not shown yet. Otherwise it could appear after its screen had gone.
  if (adName == "mini_video") miniVideoWaiting_.reset();
  auto it = std::find(shown_.begin(), shown_.end(), adName);
  if (it == shown_.end()) return;
  shown_.erase(it);
  engine::Trace::Emit("ad_close", {{"placement", adName}});
}

void ADManager::OpenYsAd(const std::string& adName, int pxWidth, int pxHeight, int pxX, int pxY) {
  if (!IsAdReady(adName)) {
    engine::Trace::Emit("ad_not_ready", {{"placement", adName}});
    return;
  }
  if (!IsShown(adName)) shown_.push_back(adName);
  // The parameters arrive as width, height, x, y, but the trace lists x, y, width, height, the
  // same order Tick uses for the mini video.
  engine::Trace::Emit("ad_show", {{"placement", adName}, {"rect", {pxX, pxY, pxWidth, pxHeight}}});
}

void ADManager::OpenYsAdWhenReady(const AdRect& rect, const std::string& positionName) {
  // There is room for one waiting request, so a newer one replaces the rectangle and position of
  // the older.
  miniVideoWaiting_ = rect;
  miniVideoPosition_ = positionName;
  // A ready placement shows within this frame's tick rather than from inside the caller.
}

bool ADManager::IsAdBeOpenInLevel(const std::string& /*adName*/, int level) const {
  if (level < g_settings.interstitialFromLevel) return false;
  // Counts from the first eligible level: starting at 3 with every 2, adverts fall on levels 3, 5
  // and 7. The lower limit of 1 prevents a division by zero, since MutableSettings can change the
  // value without the check made in FromText.
  return (level - g_settings.interstitialFromLevel) % std::max(1, g_settings.interstitialEvery) == 0;
}

void ADManager::SetReadiness(const std::string& adName, AdPolicy::Readiness readiness, float afterSeconds) {
  auto apply = [&](AdPolicy& p) {
    p.readiness = readiness;
    p.afterSeconds = afterSeconds;
  };
  if (adName == "*") {
    apply(g_settings.defaultPolicy);
    // Named placements hold full copies of a policy, so changing the default alone would not reach
    // them.
    for (auto& [name, p] : g_settings.policies) apply(p);
    // With the stored times gone, a delay is measured from the clock's zero again: at clock 10, a
    // delay of 30 leaves 20 seconds to wait.
    readyAt_.clear();
    return;
  }
  // A placement without an entry gets one copied from the default, so its result is kept when only
  // the readiness changes. From then on it no longer follows a default edited directly.
  auto [it, inserted] = g_settings.policies.try_emplace(adName, g_settings.defaultPolicy);
  apply(it->second);
  readyAt_.erase(adName);
}

void ADManager::SetResult(const std::string& adName, ADResult result) {
  if (adName == "*") {
    g_settings.defaultPolicy.result = result;
    for (auto& [name, p] : g_settings.policies) p.result = result;
    return;
  }
  auto [it, inserted] = g_settings.policies.try_emplace(adName, g_settings.defaultPolicy);
  it->second.result = result;
}

// Run by the shutdown hook. The exit time is stored first, then an offline flag of exactly 1 is
// put back to 0; other values stay as they are.
void ADManager::OnApplicationQuit() {
  // Whole seconds as a 64-bit integer, kept as a float like the login time.
  Set(Keys::ExitTime, static_cast<float>(UtcSecondsNow()));
  if (Get(Keys::OfflineIsShow) == 1) Set(Keys::OfflineIsShow, 0);
  engine::Trace::Emit("exit_time", {{"value", Get(Keys::ExitTime)}});
}

// ---- CoreManager ----

CoreManager& CoreManager::Instance() {
  static CoreManager m;
  return m;
}

const std::string& CoreManager::GetChannel() const { return g_settings.channel; }

bool IsWebAddress(std::string_view url) {
  // The prefix alone is 8 characters, so at least one more must follow, and the total must stay
  // under 2048. The match is case-sensitive, and spaces, control characters and DEL are refused
  // anywhere in the address.
  return url.rfind("https://", 0) == 0 && url.size() > 8 && url.size() < 2048 &&
         std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

bool CoreManager::OpenUrl(const std::string& url, std::string_view what) {
  // Checked again although FromText drops bad addresses, because a setting may be empty or changed
  // through MutableSettings.
  if (!IsWebAddress(url)) {
    engine::Log::Warning("CoreManager: " + std::string(what) + " '" + url +
                         "' is not an https:// address; set it in channel.json");
    return false;
  }
  engine::Trace::Emit("open_url", {{"what", what}, {"url", url}});
  // Without an opener installed the request is only traced and still reported as successful;
  // otherwise the opener's answer is passed on.
  return g_urlOpener ? g_urlOpener(url) : true;
}

void CoreManager::OpenPrivacyPolicy() { OpenUrl(g_settings.privacyPolicyUrl, "privacyPolicyUrl"); }
void CoreManager::OpenUserAgreementByWeb() { OpenUrl(g_settings.userAgreementUrl, "userAgreementUrl"); }

// ---- PayManager ----

PayManager& PayManager::Instance() {
  static PayManager m;
  return m;
}

bool PayManager::IsSupportExit() const { return g_settings.supportExit; }

void PayManager::OpenExitGame() {
  engine::Trace::Emit("channel_exit_dialog", {{"channel", g_settings.channel}});
  // The channel's own dialog confirms for the player in this local channel.
  engine::Engine::Instance().Quit(0);
}

void PayManager::OpenMoreGame() {
  engine::Trace::Emit("channel_more_games", {{"channel", g_settings.channel}});
  // The press is traced even when no address is set; the empty case is skipped here so that
  // OpenUrl does not warn about it.
  if (!g_settings.moreGamesUrl.empty()) CoreManager::Instance().OpenUrl(g_settings.moreGamesUrl, "moreGamesUrl");
}

// ---- TjManager ----

TjManager& TjManager::Instance() {
  static TjManager m;
  return m;
}

void TjManager::StartLevel(const std::string& level) {
  engine::Trace::Emit("level_stats", {{"op", "StartLevel"}, {"level", level}});
}

void TjManager::FinishLevel(const std::string& level, const std::string& score) {
  engine::Trace::Emit("level_stats", {{"op", "FinishLevel"}, {"level", level}, {"score", score}});
}

// ---- ChannelSdk ----

void ChannelSdk::Init(const SdkSession& session) {
  g_headless = session.headless;
  std::string text;
  std::string owner = "channel settings";
  // A file named by the session takes precedence over the configuration directory and is the only
  // one whose absence is warned about here.
  if (!session.channelFile.empty()) {
    std::error_code ec;
    if (!std::filesystem::exists(session.channelFile, ec)) {
      engine::Log::Warning("ChannelSdk: " + session.channelFile +
                           " does not exist; using the default channel settings");
    }
    text = ReadOptionalFile(session.channelFile, owner);
  } else if (auto dir = ConfigDir(); !dir.empty()) {
    text = ReadOptionalFile(dir / "channel.json", owner);
  }
  g_settings = ChannelSettings::FromText(text, owner);
  ADManager& ads = ADManager::Instance();
  // The due times belong to the old clock, so both are reset together; keeping one would make
  // delays from a previous session count against the new zero.
  ads.readyAt_.clear();
  ads.clock_ = 0.0;
  EnsureHooks();
  engine::Trace::Emit("sdk_init", {{"sdk", "channel"}, {"channel", g_settings.channel}});
}

const ChannelSettings& ChannelSdk::Settings() { return g_settings; }
ChannelSettings& ChannelSdk::MutableSettings() { return g_settings; }
bool ChannelSdk::Headless() { return g_headless; }
void ChannelSdk::SetUrlOpener(std::function<bool(const std::string&)> opener) { g_urlOpener = std::move(opener); }

void ChannelSdk::ResetForTests() {
  g_settings = {};
  g_headless = false;
  g_urlOpener = {};
  ADManager& ads = ADManager::Instance();
  // Assigning a fresh manager clears the adverts, callbacks and clock in place. The singleton's
  // address does not change, so references to it and the registered hooks keep working.
  ads = ADManager{};
  EnsureHooks();
}

}  // namespace game
