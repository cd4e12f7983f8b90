#include "engine/core/wall_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/time.h"

namespace engine {
namespace {

class WallClockTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void TearDown() override {
    WallClock::Unpin();
    Time::Reset();
  }
};

// The pinned clock runs on from any start the option accepts, the last second of year 9999 too.
TEST_F(WallClockTest, APinnedClockRunsOnFromEveryStartInItsRange) {
  struct Case {
    std::int64_t pin;
    std::int64_t expect;  // after 2.5 s of frames
  };
  const Case cases[] = {
      {0, 2},
      {1767225600, 1767225602},                               // 2026
      {9223372036, 9223372038},                               // where int64 nanoseconds end (2262)
      {WallClock::kMaxPinSeconds - 2, WallClock::kMaxPinSeconds},
      {WallClock::kMaxPinSeconds + 1000, WallClock::kMaxPinSeconds + 2},  // clamped to the range
      {-5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pin);
    Time::Reset();
    WallClock::Pin(c.pin);
    for (int i = 0; i < 10; ++i) Time::BeginFrame(0.25f);
    const UtcTime now = WallClock::Now();
    EXPECT_EQ(now.seconds, c.expect);
    EXPECT_EQ(now.nanos, 500'000'000);
    EXPECT_EQ(WallClock::UtcSeconds(), c.expect);
  }
}

TEST_F(WallClockTest, TheSystemClockSplitsIntoSecondsAndNanos) {
  const UtcTime now = WallClock::Now();
  EXPECT_GT(now.seconds, 1600000000);
  EXPECT_GE(now.nanos, 0);
  EXPECT_LT(now.nanos, 1'000'000'000);
}

}  // namespace
}  // namespace engine
