#pragma once
// Where the local SDKs find their files, and the deployment settings that are never built in.
#include <filesystem>
#include <string>

namespace game {

// What a session hands the SDKs before they start.
struct SdkSession {
  std::string dataDir;           // analytics.jsonl is written here; empty: analytics go to the trace only
  std::string remoteConfigFile;  // empty: remote-config.json in the config dir, when present
  std::string channelFile;       // empty: channel.json in the config dir, when present
  bool headless = false;
};

// $XDG_CONFIG_HOME/bulkrun when XDG_CONFIG_HOME is an absolute path, else $HOME/.config/bulkrun;
// empty when neither is known. Not created: every file in it is optional.
std::filesystem::path ConfigDir();

// Deployment values: the environment wins over settings.json in the config dir; absent ones are
// empty (or the default given here).
struct DeploymentSettings {
  std::string appKey;           // BULKRUN_APP_KEY, "appKey"
  std::string attributionKey;   // BULKRUN_ATTRIBUTION_KEY, "attributionKey"
  std::string language;         // BULKRUN_LANGUAGE, "language"; empty: the SDK config's override
  float sdkInitSeconds = 0.1f;  // BULKRUN_SDK_INIT_SECONDS, "sdkInitSeconds": how long the SDK takes to start

  static DeploymentSettings Load();
};

// The text of an optional settings file; empty when it does not exist, with a warning naming the
// file when it exists but cannot be read.
std::string ReadOptionalFile(const std::filesystem::path& path, std::string_view owner);

}  // namespace game
