/*
 * Starts each test with in-memory prefs, an empty captured trace and a reset channel SDK, and
 * undoes the capture and SDK state on teardown. Tests choose the channel and each placement's
 * readiness, run the code under test, then read what it reported through TraceEvents.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "tests/support/engine_fixture.h"

namespace game::testing {

// Channel SDK with everything ready by default, the trace captured and an in-memory store.
class AdsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Prefs::UseMemory();
    engine::Trace::CaptureToMemory(true);
    engine::Trace::ClearCaptured();
    ChannelSdk::ResetForTests();
  }
  void TearDown() override {
    ChannelSdk::ResetForTests();
    engine::Trace::ClearCaptured();
    engine::Trace::CaptureToMemory(false);
    EngineTest::TearDown();
  }

  static void SetChannel(const std::string& channel) { ChannelSdk::MutableSettings().channel = channel; }
  static void SetReady(const std::string& placement, bool ready) {
    ADManager::Instance().SetReadiness(placement, ready ? AdPolicy::Readiness::Always : AdPolicy::Readiness::Never);
  }

  std::vector<nlohmann::json> TraceEvents(const std::string& event) const {
    std::vector<nlohmann::json> out;
    // The default passed to value() lets a trace line without an event field be skipped instead of
    // throwing.
    for (const auto& line : engine::Trace::Captured())
      if (line.value("event", "") == event) out.push_back(line);
    return out;
  }
};

}  // namespace game::testing
