/*
 * Writes events as JSON lines to a file or stdout, to a list in memory, or to both. Open and
 * CaptureToMemory each switch their own destination, and enabled_ is true while either is on; Emit
 * tests it before building a line.
 */
#include "engine/core/trace.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/time.h"

namespace engine {
namespace {
FILE* g_out = nullptr;
bool g_ownsFile = false;
bool g_capture = false;
std::vector<nlohmann::json>& Lines() {
  static std::vector<nlohmann::json> lines;
  return lines;
}
}  // namespace

bool Trace::Open(const std::string& path) {
  // Closing first means a failed open leaves no file trace, while a running capture goes on.
  Close();
  if (path.empty()) return true;
  if (path == "-") {
    g_out = stdout;
    g_ownsFile = false;
  } else {
    g_out = std::fopen(path.c_str(), "w");
    g_ownsFile = true;
    if (!g_out) return false;
  }
  enabled_ = true;
  return true;
}

void Trace::Close() {
  if (g_out) {
    std::fflush(g_out);
    // stdout is flushed but left open for the rest of the program.
    if (g_ownsFile) std::fclose(g_out);
  }
  g_out = nullptr;
  enabled_ = g_capture;
}

void Trace::CaptureToMemory(bool on) {
  g_capture = on;
  enabled_ = on || g_out != nullptr;
}
const std::vector<nlohmann::json>& Trace::Captured() { return Lines(); }
void Trace::ClearCaptured() { Lines().clear(); }

void Trace::Emit(std::string_view event, nlohmann::json fields) {
  if (!enabled_) return;
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = Time::FrameCount();
  // Rounded to milliseconds: 1.23456 becomes 1.235.
  line["t"] = std::round(Time::GameTime() * 1000.0) / 1000.0;
  line["event"] = std::string(event);
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) line[k] = v;
  if (g_capture) Lines().push_back(line);
  if (g_out) {
    // Invalid UTF-8 is replaced here; the default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(text.c_str(), g_out);
    std::fputc('\n', g_out);
  }
}

}  // namespace engine
