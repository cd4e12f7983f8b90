#include "engine/core/wall_clock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {

std::chrono::system_clock::time_point WallClock::Now() {
  if (!pinned_) return std::chrono::system_clock::now();
  const double since = std::max(0.0, Time::RealTime() - pinRealTime_);
  const auto ns = std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(since * 1e9)));
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(pinSeconds_) + ns));
}

std::int64_t WallClock::UtcSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

void WallClock::Pin(std::int64_t utcSeconds) {
  pinned_ = true;
  pinSeconds_ = utcSeconds;
  pinRealTime_ = Time::RealTime();
}

}  // namespace engine
