#include "game/sdk/analytics.h"

#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/no_follow.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/wall_clock.h"
#include "engine/json/json_writer.h"

namespace game {
namespace {
std::string g_file;
bool g_warned = false;
}  // namespace

void Analytics::SetOutputDir(const std::string& dataDir) {
  g_file = dataDir.empty() ? std::string() : (std::filesystem::path(dataDir) / "analytics.jsonl").string();
  g_warned = false;
}

void Analytics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  engine::Trace::Emit("analytics_init", {{"file", g_file}});
}

void Analytics::Record(std::string_view name, nlohmann::json args) {
  if (!args.is_array()) args = nlohmann::json::array({args});
  engine::Trace::Emit("analytics", {{"name", name}, {"args", args}});
  if (g_file.empty()) return;
  nlohmann::json line = {{"utc", engine::WallClock::UtcSeconds()},
                         {"frame", engine::Time::FrameCount()},
                         {"name", name},
                         {"args", std::move(args)}};
  const std::string text = engine::DumpJson(line) + '\n';
  const int fd = engine::OpenAppendNoFollow(g_file);
  bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) written = ::close(fd) == 0 && written;
  if (!written && !g_warned) {
    // A warning, not an error: errors become analytics events themselves.
    g_warned = true;
    engine::Log::Warning("Analytics: cannot append to " + g_file + "; events go to the trace only");
  }
}

void Analytics::DesignEvent(std::string_view eventId) { Record("designEvent", nlohmann::json::array({eventId})); }

void Analytics::ResetForTests() {
  initialized_ = false;
  g_file.clear();
  g_warned = false;
}

}  // namespace game
