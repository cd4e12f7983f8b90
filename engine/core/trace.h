#pragma once
// The JSON-lines trace of a run: one object per line with "frame", "t" and "event". Tests and
// tools read it to see what a player would have seen and heard.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
 public:
  // "-" writes to stdout; an empty path closes the trace.
  static bool Open(const std::string& path);
  static void Close();
  static bool Enabled() { return enabled_; }
  // fields must be an object (or null); frame, t and event are added.
  static void Emit(std::string_view event, nlohmann::json fields = nullptr);
  // Tests capture the lines in memory instead of a file.
  static void CaptureToMemory(bool on);
  static const std::vector<nlohmann::json>& Captured();
  static void ClearCaptured();

 private:
  static inline bool enabled_ = false;
};

}  // namespace engine
