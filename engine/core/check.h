#pragma once
// Contract checks.
//
// ENGINE_CHECK: loud in debug builds, silent in release; the caller still guards and skips the step.
//
// Guards that check, say the fix and return in one statement, in every build:
//   ENGINE_CHECK_RETURN(prefab.Valid(), nullptr, "Instantiate: empty template " + prefab.Name());
//   ENGINE_CHECK_SKIP(clip, "AnimationPlayer: no clip given; the current animation goes on");
// The message names the owner, what is wrong and what to do; it is only built when the check fails.
// The _WARN forms log a warning instead of an error, for input the engine can live with.
#include <string_view>

#include "engine/core/log.h"

namespace engine::detail {
void CheckFailed(const char* expr, std::string_view message, const char* file, int line);
}

#ifndef NDEBUG
#define ENGINE_CHECK(cond, msg)                                                   \
  do {                                                                            \
    if (!(cond)) ::engine::detail::CheckFailed(#cond, (msg), __FILE__, __LINE__); \
  } while (0)
#else
#define ENGINE_CHECK(cond, msg) \
  do {                          \
    (void)sizeof(cond);         \
  } while (0)
#endif

#define ENGINE_CHECK_RETURN(cond, ret, msg) \
  do {                                      \
    if (!(cond)) {                          \
      ::engine::Log::Error(msg);            \
      return ret;                           \
    }                                       \
  } while (0)

#define ENGINE_CHECK_SKIP(cond, msg) \
  do {                               \
    if (!(cond)) {                   \
      ::engine::Log::Error(msg);     \
      return;                        \
    }                                \
  } while (0)

#define ENGINE_CHECK_RETURN_WARN(cond, ret, msg) \
  do {                                           \
    if (!(cond)) {                               \
      ::engine::Log::Warning(msg);               \
      return ret;                                \
    }                                            \
  } while (0)

#define ENGINE_CHECK_SKIP_WARN(cond, msg) \
  do {                                    \
    if (!(cond)) {                        \
      ::engine::Log::Warning(msg);        \
      return;                             \
    }                                     \
  } while (0)
