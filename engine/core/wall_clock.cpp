/*
 * Gives UTC time from the system clock or, while pinned, from a chosen second plus the real time
 * that Time has added up since Pin. A pinned clock therefore stands still within a frame.
 */
#include "engine/core/wall_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/time.h"

namespace engine {

UtcTime WallClock::Now() {
  if (!pinned_) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // Division truncates toward zero, so times before 1970 need one second less: -1 ns becomes
    // second -1 and nanos 999999999.
    const std::int64_t seconds = ns / 1'000'000'000 - (ns % 1'000'000'000 < 0 ? 1 : 0);
    return {seconds, static_cast<std::int32_t>(ns - seconds * 1'000'000'000)};
  }
  // A session would have to run for centuries of real time to leave the double's exact range.
  const double since = std::max(0.0, Time::RealTime() - pinRealTime_);
  const double whole = std::floor(since);
  // Rounding can reach 1000000000, which the clamp holds inside the second.
  const auto nanos = std::clamp<std::int64_t>(std::llround((since - whole) * 1e9), 0, 999'999'999);
  return {pinSeconds_ + static_cast<std::int64_t>(whole), static_cast<std::int32_t>(nanos)};
}

void WallClock::Pin(std::int64_t utcSeconds) {
  pinned_ = true;
  pinSeconds_ = std::clamp<std::int64_t>(utcSeconds, 0, kMaxPinSeconds);
  pinRealTime_ = Time::RealTime();
}

}  // namespace engine
