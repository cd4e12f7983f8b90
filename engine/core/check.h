#pragma once
// Contract checks: loud in debug builds, soft in release (the caller still guards and skips the step).
#include <string_view>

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
