/*
 * Finds the config directory, reads small optional files from it and builds the deployment
 * settings in layers: built-in defaults, then settings.json, then environment variables. A layer
 * that is missing or broken leaves the values beneath it in place, and bad input ends in a logged
 * warning rather than a failure. Load reads everything afresh and keeps no state between calls.
 */
#include "game/sdk/sdk_settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/json/json_reader.h"

namespace game {
namespace {

// Unset and empty variables both come back empty, so an empty variable cannot blank out a value
// from settings.json.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

constexpr std::uintmax_t kMaxSettingsBytes = 1u << 20;

}  // namespace

std::filesystem::path ConfigDir() {
  const std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty() && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "bulkrun";
  const std::string home = Env("HOME");
  if (!home.empty()) return std::filesystem::path(home) / ".config" / "bulkrun";
  return {};
}

std::string ReadOptionalFile(const std::filesystem::path& path, std::string_view owner) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return {};
  const auto size = std::filesystem::file_size(path, ec);
  // A file of exactly 1048576 bytes still passes. When ec is set the size means nothing, so the
  // message leaves out the size note.
  if (ec || size > kMaxSettingsBytes) {
    engine::Log::Warning(std::string(owner) + ": cannot read " + path.string() + (ec ? "" : " (larger than 1 MiB)") +
                         "; using the defaults");
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Warning(std::string(owner) + ": cannot open " + path.string() + "; using the defaults");
    return {};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

DeploymentSettings DeploymentSettings::Load() {
  DeploymentSettings s;
  const auto dir = ConfigDir();
  if (!dir.empty()) {
    const std::string text = ReadOptionalFile(dir / "settings.json", "settings");
    if (!text.empty()) {
      engine::JsonParseResult doc = engine::ParseJson(text, "settings");
      if (!doc) {
        engine::Log::Warning(doc.error + "; fix settings.json in " + dir.string() + "; using the defaults");
      } else {
        engine::JsonReader r(doc.value, "settings");
        r.Read("appKey", s.appKey);
        r.Read("attributionKey", s.attributionKey);
        r.Read("language", s.language);
        r.Read("sdkInitSeconds", s.sdkInitSeconds);
      }
    }
  }
  if (auto v = Env("BULKRUN_APP_KEY"); !v.empty()) s.appKey = v;
  if (auto v = Env("BULKRUN_ATTRIBUTION_KEY"); !v.empty()) s.attributionKey = v;
  if (auto v = Env("BULKRUN_LANGUAGE"); !v.empty()) s.language = v;
  if (auto v = Env("BULKRUN_SDK_INIT_SECONDS"); !v.empty()) {
    char* end = nullptr;
    const float f = std::strtof(v.c_str(), &end);
    // The number must reach the end of the string: "2.5" is taken, "2.5s" is refused, and NaN
    // fails the comparisons. A refused value leaves the one from the file or the default.
    if (end && *end == '\0' && f >= 0.f && f <= 3600.f) {
      s.sdkInitSeconds = f;
    } else {
      engine::Log::Warning("settings: BULKRUN_SDK_INIT_SECONDS=" + v + " is not a number of seconds 0..3600; ignored");
    }
  }
  // Catches a bad value from settings.json, as the environment's was checked above. The negated
  // form turns away NaN too.
  if (!(s.sdkInitSeconds >= 0.f && s.sdkInitSeconds <= 3600.f)) {
    engine::Log::Warning("settings: sdkInitSeconds must be 0..3600; using 0.1");
    s.sdkInitSeconds = 0.1f;
  }
  return s;
}

}  // namespace game
