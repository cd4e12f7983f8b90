/*
 * Checks that EmitTraced calls its field builder only while the trace is being read, and that the
 * captured line holds the built fields beside the event name and a frame entry.
 */
#include <gtest/gtest.h>

#include "engine/core/trace_fields.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

using TraceFieldsTest = testing_support::EngineTest;

TEST_F(TraceFieldsTest, FieldsAreBuiltOnlyWhileTheTraceIsRead) {
  int built = 0;
  const auto fields = [&built] {
    ++built;
    return nlohmann::json{{"key", "Coin"}, {"volume", 0.5}};
  };
  Trace::CaptureToMemory(false);
  // Were the trace still on here, a count of zero below would prove nothing.
  ASSERT_FALSE(Trace::Enabled());
  EmitTraced("sound", fields);
  EXPECT_EQ(built, 0);

  Trace::CaptureToMemory(true);
  Trace::ClearCaptured();
  EmitTraced("sound", fields);
  Trace::CaptureToMemory(false);
  EXPECT_EQ(built, 1);
  ASSERT_EQ(Trace::Captured().size(), 1u);
  const nlohmann::json& line = Trace::Captured()[0];
  EXPECT_EQ(line["event"], "sound");
  EXPECT_EQ(line["key"], "Coin");
  EXPECT_EQ(line["volume"], 0.5);
  EXPECT_TRUE(line.contains("frame"));
  Trace::ClearCaptured();
}

}  // namespace
}  // namespace engine
