#pragma once
// The engine log: every line goes to stderr, to the log file (once opened) and to subscribers.
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

enum class LogType { Log, Warning, Error, Exception };

const char* LogTypeName(LogType type);

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Exception(std::string_view message, std::string_view stackTrace = {});
  static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

  // message, stack trace (may be empty), type
  static inline Event<const std::string&, const std::string&, LogType> OnMessage;

  // Appends every later line to this file; an empty path closes it.
  static void OpenFile(const std::string& path);
  static void SetEchoToStderr(bool echo);
  // Lines below this level are not echoed to stderr (they still reach subscribers and the file).
  static void SetStderrLevel(LogType minimum);
};

}  // namespace engine
