/*
 * Formats each message once and passes it to stderr, the open file and the OnMessage subscribers,
 * in that order. The level helpers and failed checks all funnel into Write, which reads the file
 * handle, echo switch and stderr threshold kept as file-level state. Until OpenFile succeeds,
 * messages reach only stderr and subscribers.
 */
#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/check.h"
#include "engine/core/no_follow.h"

namespace engine {
namespace {
FILE* g_file = nullptr;
bool g_echo = true;
LogType g_stderrLevel = LogType::Log;
}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Log: return "Log";
    case LogType::Warning: return "Warning";
    case LogType::Error: return "Error";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

void Log::Info(std::string_view m) { Write(LogType::Log, m); }
void Log::Warning(std::string_view m) { Write(LogType::Warning, m); }
void Log::Error(std::string_view m) { Write(LogType::Error, m); }
void Log::Exception(std::string_view m, std::string_view st) { Write(LogType::Exception, m, st); }

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  // A string_view need not end in a zero byte, which %s requires, and subscribers take std::string
  // references.
  const std::string msg(message);
  const std::string st(stackTrace);
  // Relies on the enumerators' order: with the threshold at Warning (1), Log (0) is dropped and
  // Error (2) is printed.
  if (g_echo && static_cast<int>(type) >= static_cast<int>(g_stderrLevel)) {
    std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), msg.c_str());
  }
  if (g_file) {
    std::fprintf(g_file, "[%s] %s\n", LogTypeName(type), msg.c_str());
    if (!st.empty()) std::fprintf(g_file, "%s\n", st.c_str());
    std::fflush(g_file);
  }
  OnMessage.Raise(msg, st, type);
}

void Log::OpenFile(const std::string& path) {
  if (g_file) std::fclose(g_file);
  // Cleared before reopening, so the warning below cannot write to a closed stream.
  g_file = nullptr;
  if (path.empty()) return;
  // A link in the data directory must not send the log somewhere else.
  const int fd = OpenAppendNoFollow(path);
  g_file = fd >= 0 ? fdopen(fd, "a") : nullptr;
  if (!g_file) {
    // Copied before close, which may overwrite errno.
    const std::string why = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    Warning("Log: cannot open log file " + path + " (" + why + "); logging to stderr only");
  }
}

int OpenAppendNoFollow(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
}

void Log::SetEchoToStderr(bool echo) { g_echo = echo; }
void Log::SetStderrLevel(LogType minimum) { g_stderrLevel = minimum; }

namespace detail {
void CheckFailed(const char* expr, std::string_view message, const char* file, int line) {
  // Only logs; execution continues after the failed check.
  Log::Error(std::string("Check failed: ") + expr + " (" + std::string(message) + ") at " + file + ":" +
             std::to_string(line));
}
}  // namespace detail

}  // namespace engine
