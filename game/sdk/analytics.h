#pragma once
// The local analytics sink: every event is one JSON line in analytics.jsonl of the data dir and one
// "analytics" line of the headless trace. Nothing leaves the machine.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace game {

class Analytics {
 public:
  // Empty: events reach the trace only.
  static void SetOutputDir(const std::string& dataDir);
  // The analytics facility proper, started by the boot scene.
  static void Initialize();
  static bool IsInitialized() { return initialized_; }

  // args must be an array.
  static void Record(std::string_view name, nlohmann::json args);
  // A design event, such as "Exception".
  static void DesignEvent(std::string_view eventId);

  static void ResetForTests();

 private:
  static inline bool initialized_ = false;
};

}  // namespace game
