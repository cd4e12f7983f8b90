/*
 * Runs the SDK's start-up as a timed progress from 0 to 1, reads the remote game configuration,
 * fills message templates and forwards tracking calls to Analytics. Configure has to come first
 * because init picks the remote file from the stored session. init loads language and
 * configuration at once and leaves the progress to Tick, which a frame hook calls. All state is
 * static, partly in the class and partly in the file-level variables below, and is used without
 * locks, so calls belong on one thread.
 */
#include "game/sdk/trevik.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/json/json_reader.h"
#include "game/sdk/analytics.h"
#include "game/sdk/language.h"

namespace game {
namespace {

SdkSession g_session;
TrevikGameConfig g_gameConfig;
// std::less<> lets the lookups search by string_view without building a string first.
std::map<std::string, std::string, std::less<>> g_messages;
bool g_messagesLoaded = false;

// The static local runs its lambda once per process, so an init after ResetForTests adds no second
// hook. Two hooks would count each frame twice and halve the start-up time.
void EnsureTickHook() {
  static const bool hooked = [] {
    engine::Engine::Instance().AddHook(engine::FramePhase::Input,
                                       [] { Trevik::Tick(engine::Time::UnscaledDeltaTime()); });
    return true;
  }();
  (void)hooked;
}

void LoadMessages(const std::string& language) {
  g_messages.clear();
  // Set before the early returns, so a language without a usable file is tried once and not again
  // at each lookup.
  g_messagesLoaded = true;
  // Only plain language tags name a file: the setting comes from outside.
  const bool plain =
      !language.empty() && language.size() <= 16 && std::all_of(language.begin(), language.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
      });
  // "zh_CN" leads to i18n/zh_CN.json, while "../en" is refused because dots and slashes could
  // point outside the i18n folder. An empty language ends here as well.
  if (!plain) {
    engine::Log::Warning("Trevik: language '" + language +
                         "' is not a language tag such as zh or en; texts use their built-in form");
    return;
  }
  const std::string rel = "i18n/" + language + ".json";
  auto text = engine::ReadAssetText(rel);
  if (!text) return;  // ReadAssetText said so; every text keeps its built-in form
  std::map<std::string, std::string> read;
  // Entries are merged only after the read succeeded; otherwise g_messages stays empty from the
  // clear above.
  if (engine::ReadJsonText(*text, rel, read)) g_messages.insert(read.begin(), read.end());
}

nlohmann::json DataJson(const std::map<std::string, std::string>& data) {
  // Starting from object() makes an empty map come out as {} instead of null.
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : data) j[k] = v;
  return j;
}

}  // namespace

void Trevik::Configure(const SdkSession& session) {
  g_session = session;
  Analytics::SetOutputDir(session.dataDir);
}

void Trevik::LoadRemoteConfigText(std::string_view text) {
  // Reset first, so nothing from an earlier document survives when the new one is empty, broken or
  // leaves members out.
  g_gameConfig = TrevikGameConfig{};
  if (text.empty()) return;
  engine::JsonParseResult doc = engine::ParseJson(text, "remote config");
  if (!doc) {
    engine::Log::Warning(doc.error + "; keeping every default");
    return;
  }
  engine::JsonReader reader(doc.value, "remote config");
  g_gameConfig.Read(reader);
}

void Trevik::init(const TrevikConfig& config) { init(config, DeploymentSettings::Load()); }

void Trevik::init(const TrevikConfig& config, const DeploymentSettings& settings) {
  // Checked before any state changes, so a repeated init leaves config, language and progress as
  // they were.
  if (initialized_ || initializing_) {
    engine::Log::Warning("Trevik: init called again; the SDK is already starting");
    return;
  }
  config_ = config;
  initSeconds_ = settings.sdkInitSeconds;
  SetLanguage(settings.language.empty() ? config.languageOverride : settings.language);

  std::filesystem::path file = g_session.remoteConfigFile;
  std::string text;
  // A missing explicit file does not fall back to the config dir. The warning is given here
  // because ReadOptionalFile is silent about a file that does not exist.
  if (!file.empty()) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      engine::Log::Warning("Trevik: remote config " + file.string() + " does not exist; keeping every default");
    } else {
      text = ReadOptionalFile(file, "remote config");
    }
  } else if (auto dir = ConfigDir(); !dir.empty()) {
    file = dir / "remote-config.json";
    text = ReadOptionalFile(file, "remote config");
  }
  LoadRemoteConfigText(text);

  elapsed_ = 0.f;
  progress_ = 0.f;
  initializing_ = true;
  // Records whether an app key is set, not the key itself. remoteConfig is empty when no text was
  // read, even if a path was tried.
  engine::Trace::Emit("sdk_init", {{"sdk", "Trevik"},
                                   {"remoteConfig", text.empty() ? std::string() : file.string()},
                                   {"appKeySet", !config.appKey.empty()},
                                   {"language", language_}});
  EnsureTickHook();
  // With no start-up time the SDK is ready before init returns, without waiting for a frame.
  if (initSeconds_ <= 0.f) Tick(0.f);
}

void Trevik::Tick(float realSeconds) {
  if (!initializing_) return;
  // With initSeconds_ at 0.1 and frames of 0.016 s, progress runs 0.16, 0.32 and so on until the
  // seventh frame (0.112 s) reaches 1. A negative step counts as zero, so progress cannot go back.
  elapsed_ += std::max(0.f, realSeconds);
  progress_ = initSeconds_ > 0.f ? std::min(1.f, elapsed_ / initSeconds_) : 1.f;
  engine::Trace::Emit("sdk_progress", {{"progress", progress_}});
  if (progress_ >= 1.f) {
    initializing_ = false;
    initialized_ = true;
    engine::Trace::Emit("sdk_initialized", {{"sdk", "Trevik"}});
  }
}

const TrevikGameConfig& Trevik::gameConfig() { return g_gameConfig; }

void Trevik::trackLevelStarted(int level) { Analytics::Record("trackLevelStarted", {level}); }
void Trevik::trackLevelCompleted(int level, int score) { Analytics::Record("trackLevelCompleted", {level, score}); }
void Trevik::trackLevelFailed(int level, int score) { Analytics::Record("trackLevelFailed", {level, score}); }

void Trevik::trackItem(const std::string& item, int owned, int source, const std::map<std::string, std::string>& data) {
  Analytics::Record("trackItem", {item, owned, source, DataJson(data)});
}
void Trevik::trackItemLoss(const std::string& item, int owned, int source,
                           const std::map<std::string, std::string>& data) {
  Analytics::Record("trackItemLoss", {item, owned, source, DataJson(data)});
}
void Trevik::trackSoftIncome(int amount, int total, const std::string& place) {
  Analytics::Record("trackSoftIncome", {amount, total, place});
}
void Trevik::trackSoftOutcome(int amount, int total, const std::string& place) {
  Analytics::Record("trackSoftOutcome", {amount, total, place});
}
void Trevik::trackScreen(const std::string& name) { Analytics::Record("trackScreen", {name}); }

bool Trevik::showCustomRateAppPopup() { return true; }

void Trevik::revokeGdprConsent() {
  consentRevoked_ = true;
  Analytics::Record("revokeGdprConsent", {});
}

void Trevik::SetLanguage(const std::string& language) {
  language_ = language;
  LoadMessages(language);
}

void Trevik::SetMessagesForTests(const std::map<std::string, std::string>& messages) {
  g_messages.clear();
  g_messages.insert(messages.begin(), messages.end());
  g_messagesLoaded = true;
}

bool Trevik::hasLocalizedMessage(std::string_view key) {
  // A lookup before init loads the messages on demand, using the config's languageOverride while
  // no language is set.
  if (!g_messagesLoaded) SetLanguage(language_.empty() ? config_.languageOverride : language_);
  return g_messages.find(key) != g_messages.end();
}

std::string Trevik::getLocalizedString(std::string_view key, std::span<const std::string> values) {
  // A missing key gives an empty string, the same as a message that is itself empty;
  // hasLocalizedMessage tells the two apart.
  if (!hasLocalizedMessage(key)) return {};
  std::string text = g_messages.find(key)->second;
  const std::size_t n = std::min<std::size_t>(values.size(), 5);
  // One pass, so a value that itself holds "{1}" is not filled again.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "{0} of {1}" with the single value "3" becomes "3 of {1}": an index without a value falls
    // through and its brace is copied like any other character. After a fill, i += 2 and the
    // loop's own step pass over the three characters of the placeholder.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '4') {
      const auto index = static_cast<std::size_t>(text[i + 1] - '0');
      if (index < n) {
        out += values[index];
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

void Trevik::ResetForTests() {
  // The frame hook stays registered; clearing initializing_ makes Tick return at once until the
  // next init.
  initialized_ = initializing_ = consentRevoked_ = false;
  progress_ = elapsed_ = 0.f;
  initSeconds_ = 0.1f;
  config_ = {};
  language_.clear();
  g_session = {};
  g_gameConfig = {};
  g_messages.clear();
  g_messagesLoaded = false;
  Analytics::ResetForTests();
}

void TrevikApp::init() {
  DeploymentSettings settings = DeploymentSettings::Load();
  // The save's choice, the deployment's, then the system locale: the SDK loads the one in force.
  settings.language = Language::Start(settings.language);
  TrevikConfig config;
  config.appKey = settings.appKey;
  config.attributionKey = settings.attributionKey;
  // The settings are passed along because the one-argument init would load them again and lose the
  // language chosen above.
  Trevik::init(config, settings);
}

}  // namespace game
