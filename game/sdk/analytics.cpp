/*
 * Turns each event into one line of JSON and appends it to the file chosen by SetOutputDir, with a
 * copy to the trace when that is enabled. Record and LineText share AppendLine, which writes the
 * text by hand and falls back to the JSON library for the whole line when a text is not plain
 * ASCII. Recording does not depend on Initialize, which only marks the facility as started and
 * traces it once.
 */
#include "game/sdk/analytics.h"

#include <unistd.h>

#include <filesystem>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/no_follow.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/wall_clock.h"
#include "engine/json/json_writer.h"

namespace game {
namespace {
std::string g_file;
// Limits a failing file to one warning; SetOutputDir clears it, so a new directory can warn again.
bool g_warned = false;

// Printable ASCII is written as is, with `"` and `\` escaped, exactly as the JSON library does.
bool AppendPlainText(std::string& out, std::string_view text) {
  // The opening quote goes in before the scan, so a false return leaves an unfinished string that
  // the caller must discard. For plain text, a"b comes out as "a\"b".
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x80) return false;
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return true;
}

nlohmann::json ArgsJson(std::initializer_list<AnalyticsArg> args) {
  nlohmann::json array = nlohmann::json::array();
  for (const AnalyticsArg& a : args) array.push_back(a.ToJson());
  return array;
}

// Members in the order the JSON library sorts them.
nlohmann::json LineJson(std::string_view name, std::initializer_list<AnalyticsArg> args, std::int64_t utc,
                        std::int64_t frame) {
  return {{"utc", utc}, {"frame", frame}, {"name", name}, {"args", ArgsJson(args)}};
}

void AppendLine(std::string& out, std::string_view name, std::initializer_list<AnalyticsArg> args, std::int64_t utc,
                std::int64_t frame) {
  out.clear();
  bool plain = true;
  // Keys are written alphabetically to match the library's text, for example
  // {"args":["Exception"],"frame":12,"name":"designEvent","utc":1700}. A new key must keep that
  // order here and be added to LineJson too.
  out += "{\"args\":[";
  bool first = true;
  for (const AnalyticsArg& a : args) {
    if (!first) out += ',';
    first = false;
    // After the first text that is not plain, the remaining arguments are skipped; the broken line
    // is replaced as a whole below.
    plain = plain && a.AppendJson(out);
  }
  out += "],\"frame\":";
  fmt::format_to(std::back_inserter(out), "{}", frame);
  out += ",\"name\":";
  plain = plain && AppendPlainText(out, name);
  out += ",\"utc\":";
  fmt::format_to(std::back_inserter(out), "{}", utc);
  out += '}';
  if (!plain) out = engine::DumpJson(LineJson(name, args, utc, frame));
}

}  // namespace

nlohmann::json AnalyticsArg::ToJson() const {
  switch (kind_) {
    case Kind::Number: return number_;
    case Kind::Text: return text_;
    case Kind::Json: return *json_;
  }
  // Reached only for a kind outside the enum; it becomes JSON null.
  return nullptr;
}

bool AnalyticsArg::AppendJson(std::string& out) const {
  switch (kind_) {
    case Kind::Number: fmt::format_to(std::back_inserter(out), "{}", number_); return true;
    case Kind::Text: return AppendPlainText(out, text_);
    case Kind::Json: out += engine::DumpJson(*json_); return true;
  }
  return false;
}

void Analytics::SetOutputDir(const std::string& dataDir) {
  g_file = dataDir.empty() ? std::string() : (std::filesystem::path(dataDir) / "analytics.jsonl").string();
  g_warned = false;
}

void Analytics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  engine::Trace::Emit("analytics_init", {{"file", g_file}});
}

std::string Analytics::LineText(std::string_view name, std::initializer_list<AnalyticsArg> args, std::int64_t utc,
                                std::int64_t frame) {
  std::string out;
  AppendLine(out, name, args, utc, frame);
  return out;
}

void Analytics::Record(std::string_view name, std::initializer_list<AnalyticsArg> args) {
  if (engine::Trace::Enabled()) engine::Trace::Emit("analytics", {{"name", name}, {"args", ArgsJson(args)}});
  if (g_file.empty()) return;
  // Kept between events: once it has held the longest line, writing one allocates nothing.
  static std::string text;
  AppendLine(text, name, args, engine::WallClock::UtcSeconds(), engine::Time::FrameCount());
  text += '\n';
  const int fd = engine::OpenAppendNoFollow(g_file);
  // The newline is already in the buffer, so line and ending go out in one write, and a short
  // write counts as a failure.
  bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Close stands on the left of the && so that the descriptor is released even when the write
  // failed; an error from close also counts as a failure.
  if (fd >= 0) written = ::close(fd) == 0 && written;
  if (!written && !g_warned) {
    // A warning, not an error: errors become analytics events themselves.
    g_warned = true;
    engine::Log::Warning("Analytics: cannot append to " + g_file + "; events go to the trace only");
  }
}

void Analytics::DesignEvent(std::string_view eventId) { Record("designEvent", {eventId}); }

void Analytics::ResetForTests() {
  initialized_ = false;
  g_file.clear();
  g_warned = false;
}

}  // namespace game
