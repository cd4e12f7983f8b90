#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/track/track_generator.h"
#include "engine/ui/event_system.h"

namespace testing_support {

// A clean engine per test, a fixed frame step and the log captured.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Instance().ResetForTests();
    engine::ui::EventSystem::Reset();
    engine::Random::Seed(1234);
    // A test counts frames: its tracks build one segment a frame, not as many as the clock allows.
    engine::TrackGenerator::clockPaced = false;
    logSub_ = engine::Log::OnMessage.Subscribe(
        [this](const std::string& m, const std::string&, engine::LogType t) { logs.push_back({t, m}); });
  }
  void TearDown() override {
    engine::Engine::Instance().ResetForTests();
    engine::TrackGenerator::clockPaced = true;
    logSub_.Reset();
  }
  void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) engine::Engine::Instance().Frame(dt);
  }
  // Runs frames of dt until at least `seconds` of real time passed.
  void Advance(double seconds, float dt = 1.f / 60.f) {
    const double end = engine::Time::RealTime() + seconds - 1e-9;
    while (engine::Time::RealTime() < end) engine::Engine::Instance().Frame(dt);
  }
  bool Logged(engine::LogType type, const std::string& needle) const {
    for (auto& [t, m] : logs)
      if (t == type && m.find(needle) != std::string::npos) return true;
    return false;
  }
  std::vector<std::pair<engine::LogType, std::string>> logs;

 private:
  engine::Subscription logSub_;
};

}  // namespace testing_support
