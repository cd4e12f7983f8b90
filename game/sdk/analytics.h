#pragma once
// The local analytics sink: every event is one JSON line in analytics.jsonl of the data dir and one
// "analytics" line of the headless trace. Nothing leaves the machine.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

// One argument of an event: a whole number, a text or any JSON value. Holds a view of what it was
// made from, so it lives only for the call it is passed to.
class AnalyticsArg {
 public:
  AnalyticsArg(int number) : kind_(Kind::Number), number_(number) {}  // NOLINT: implicit, as a JSON value is
  AnalyticsArg(std::string_view text) : kind_(Kind::Text), text_(text) {}  // NOLINT
  AnalyticsArg(const std::string& text) : AnalyticsArg(std::string_view(text)) {}  // NOLINT
  AnalyticsArg(const char* text) : AnalyticsArg(std::string_view(text)) {}  // NOLINT
  AnalyticsArg(const nlohmann::json& value) : kind_(Kind::Json), json_(&value) {}  // NOLINT

  nlohmann::json ToJson() const;
  // Appends the argument as the JSON library would write it. False (with `out` part-written) for
  // a text only the library writes exactly: one with control or non-ASCII bytes.
  bool AppendJson(std::string& out) const;

 private:
  enum class Kind { Number, Text, Json };
  Kind kind_;
  std::int64_t number_ = 0;
  std::string_view text_;
  const nlohmann::json* json_ = nullptr;
};

class Analytics {
 public:
  // Empty: events reach the trace only.
  static void SetOutputDir(const std::string& dataDir);
  // The analytics facility proper, started by the boot scene.
  static void Initialize();
  static bool IsInitialized() { return initialized_; }

  // Events come during play (every screen change): the line is written from a buffer kept
  // between events, and the trace's copy is built only while a trace is read.
  static void Record(std::string_view name, std::initializer_list<AnalyticsArg> args);
  // A design event, such as "Exception".
  static void DesignEvent(std::string_view eventId);

  // The line Record appends for these values, without its newline (tests compare it with the
  // JSON library's own text).
  static std::string LineText(std::string_view name, std::initializer_list<AnalyticsArg> args, std::int64_t utc,
                              std::int64_t frame);

  static void ResetForTests();

 private:
  static inline bool initialized_ = false;
};

}  // namespace game
