#pragma once
// The time of day as the game reads it (login and exit stamps, analytics lines). A headless run
// may pin it, so that what it does and traces depends on its inputs alone.
//
// Everything is counted in whole seconds plus a fraction: a pinned clock may start anywhere up to
// the end of year 9999, beyond what a 64-bit count of nanoseconds reaches (year 2262).
#include <cstdint>

namespace engine {

struct UtcTime {
  std::int64_t seconds = 0;  // since 1970-01-01 UTC
  std::int32_t nanos = 0;    // 0..999'999'999 into that second
};

class WallClock {
 public:
  static constexpr std::int64_t kMaxPinSeconds = 253402300799;  // 9999-12-31 23:59:59 UTC

  static UtcTime Now();
  static std::int64_t UtcSeconds() { return Now().seconds; }
  // From now on the clock reads utcSeconds plus the frames' real time since this call.
  // utcSeconds is clamped to 0..kMaxPinSeconds.
  static void Pin(std::int64_t utcSeconds);
  static void Unpin() { pinned_ = false; }
  static bool Pinned() { return pinned_; }

 private:
  static inline bool pinned_ = false;
  static inline std::int64_t pinSeconds_ = 0;
  static inline double pinRealTime_ = 0.0;
};

}  // namespace engine
