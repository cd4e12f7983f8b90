/*
 * Tests of game code inherit from this fixture to begin with fresh process-wide state and to read
 * back what the game traced or logged. SetUp resets the engine first and the game's static
 * services after it, then starts capturing. A derived fixture must call the base SetUp before its
 * own work and the base TearDown after it.
 */
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "game/core/common_tools.h"
#include "game/level/level_data.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "tests/support/engine_fixture.h"

namespace game_testing {

// A clean engine, an empty in-memory store, uninitialised SDKs and the trace captured.
class GameTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Prefs::UseMemory();
    game::Trevik::ResetForTests();
    game::ChannelSdk::ResetForTests();
    game::CommonTools::ResetForTests();
    engine::Trace::CaptureToMemory(true);
    // Cleared last, so lines traced during the resets above do not count in a test.
    engine::Trace::ClearCaptured();
  }
  void TearDown() override {
    engine::Trace::CaptureToMemory(false);
    engine::Trace::ClearCaptured();
    EngineTest::TearDown();
    game::Trevik::ResetForTests();
    game::ChannelSdk::ResetForTests();
  }
  // Trace lines of one event.
  static std::vector<nlohmann::json> Traced(const std::string& event) {
    std::vector<nlohmann::json> out;
    // A line without an "event" key reads as an empty name instead of throwing.
    for (const auto& line : engine::Trace::Captured())
      if (line.value("event", "") == event) out.push_back(line);
    return out;
  }
  // Analytics calls of one name, their argument arrays.
  static std::vector<nlohmann::json> AnalyticsCalls(const std::string& name) {
    std::vector<nlohmann::json> out;
    // Narrows the "analytics" trace lines by name; a matching line must carry "args", because the
    // key is read without a fallback.
    for (const auto& line : Traced("analytics"))
      if (line.value("name", "") == name) out.push_back(line["args"]);
    return out;
  }
  int CountLogs(engine::LogType type) const {
    int n = 0;
    for (auto& [t, m] : logs) n += t == type ? 1 : 0;
    return n;
  }
};

}  // namespace game_testing
