#pragma once
// The time of day as the game reads it (login and exit stamps, analytics lines). A headless run
// may pin it, so that what it does and traces depends on its inputs alone.
#include <chrono>
#include <cstdint>

namespace engine {

class WallClock {
 public:
  static std::chrono::system_clock::time_point Now();
  static std::int64_t UtcSeconds();
  // From now on the clock reads utcSeconds plus the frames' real time since this call.
  static void Pin(std::int64_t utcSeconds);
  static void Unpin() { pinned_ = false; }
  static bool Pinned() { return pinned_; }

 private:
  static inline bool pinned_ = false;
  static inline std::int64_t pinSeconds_ = 0;
  static inline double pinRealTime_ = 0.0;
};

}  // namespace engine
