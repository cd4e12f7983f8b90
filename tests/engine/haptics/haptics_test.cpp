/*
 * Plays haptic patterns and checks both of their outputs: the trace line that names the pattern,
 * and the rumble handed to the device callback. Device, enabled flag and trace capture are shared
 * static state, so the fixture sets a known start and puts it back after each test.
 */
#include "engine/haptics/haptics.h"

#include <gtest/gtest.h>

#include "engine/core/trace.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class HapticsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Trace::CaptureToMemory(true);
    Trace::ClearCaptured();
  }
  void TearDown() override {
    // The devices installed by the tests capture locals by reference, and those locals are gone
    // once the test body returns, so the callback is dropped first.
    Haptics::SetDevice(nullptr);
    Haptics::SetEnabled(true);
    Trace::CaptureToMemory(false);
    Trace::ClearCaptured();
    EngineTest::TearDown();
  }
};

TEST_F(HapticsTest, EveryPatternIsTracedByNameAndRumbles) {
  struct Case {
    HapticPattern pattern;
    const char* name;
  };
  const Case kCases[] = {
      {HapticPattern::Selection, "selection"}, {HapticPattern::Success, "success"},
      {HapticPattern::Warning, "warning"},     {HapticPattern::Failure, "failure"},
      {HapticPattern::LightImpact, "light"},   {HapticPattern::MediumImpact, "medium"},
      {HapticPattern::HeavyImpact, "heavy"},   {HapticPattern::RigidImpact, "rigid"},
      {HapticPattern::SoftImpact, "soft"},
  };
  std::vector<int> durations;
  Haptics::SetDevice([&](float low, float high, int ms) {
    EXPECT_GE(low, 0.f);
    EXPECT_LE(high, 1.f);
    durations.push_back(ms);
  });
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Clearing per pattern lets the size check below prove one line per Play call.
    Trace::ClearCaptured();
    Haptics::Play(c.pattern);
    ASSERT_EQ(Trace::Captured().size(), 1u);
    EXPECT_EQ(Trace::Captured()[0]["event"], "haptic");
    EXPECT_EQ(Trace::Captured()[0]["pattern"], c.name);
    EXPECT_EQ(HapticFromName(c.name), c.pattern);
  }
  EXPECT_EQ(durations.size(), std::size(kCases));
  EXPECT_FALSE(HapticFromName("buzz").has_value());
}

TEST_F(HapticsTest, DisabledHapticsAreNeitherPlayedNorReported) {
  int rumbles = 0;
  Haptics::SetDevice([&](float, float, int) { ++rumbles; });
  Haptics::SetEnabled(false);
  Haptics::Play(HapticPattern::HeavyImpact);
  // Switching haptics off silences both outputs, while a missing device silences just the rumble.
  EXPECT_TRUE(Trace::Captured().empty());
  EXPECT_EQ(rumbles, 0);
  Haptics::SetEnabled(true);
  Haptics::SetDevice(nullptr);
  Haptics::Play(HapticPattern::HeavyImpact);  // no device: still reported
  EXPECT_EQ(Trace::Captured().size(), 1u);
}

}  // namespace
}  // namespace engine
