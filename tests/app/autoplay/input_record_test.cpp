#include "app/autoplay/input_record.h"

#include <gtest/gtest.h>

#include "engine/app/script.h"
#include "engine/input/input.h"
#include "tests/support/engine_fixture.h"

namespace app::autoplay {
namespace {

TEST(InputRecord, EveryLineLandsInTheFrameItWasMadeInForAnHourOfFrames) {
  // The headless clock adds the float frame step to a double, as here.
  const float dt = 1.f / 60.f;
  double prev = 0.0, t = 0.0;
  for (int k = 1; k <= 60 * 3600; ++k) {
    prev = t;
    t += static_cast<double>(dt);
    const std::optional<double> at = engine::ScriptCommands::Number(InputRecord::FormatTime(t));
    ASSERT_TRUE(at);
    // The script player takes a line in the first frame whose time is within 1e-6 s of it.
    ASSERT_LE(*at, t + 1e-6) << "frame " << k;
    ASSERT_GT(*at, prev + 1e-6) << "frame " << k;
  }
}

TEST(InputRecord, NumbersReadBackAsTheSameFloat) {
  for (float v : {0.f, 1.f / 3.f, 539.5f, 1919.99f, -0.2f, 1e-7f}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(static_cast<float>(*engine::ScriptCommands::Number(InputRecord::FormatNumber(v))), v);
  }
}

// What the game hears from the touch facility, frame by frame.
struct Heard {
  std::vector<std::string> events;
  engine::Subscription down, drag, up;
  Heard() {
    down = engine::TouchInput::OnFingerDown.Subscribe([this](int, glm::vec2 p) { Add("down", p); });
    drag = engine::TouchInput::OnDrag.Subscribe([this](glm::vec2 d) { Add("drag", d); });
    up = engine::TouchInput::OnFingerUp.Subscribe([this](int, glm::vec2) { Add("up", {}); });
  }
  void Add(const char* what, glm::vec2 v) {
    // Positions in the reference screen's fractions; drags already come in reference pixels.
    events.push_back(std::to_string(engine::Time::FrameCount()) + " " + what + " " + std::to_string(v.x) + " " +
                     std::to_string(v.y));
  }
};

class InputRecordPlayback : public testing_support::EngineTest {};

TEST_F(InputRecordPlayback, APlayersTouchesInASmallWindowPlayBackAsTheSameDrags) {
  engine::Input::Reset();
  engine::Input::SetMultiTouchEnabled(false);
  engine::Input::SetScreenSize({540.f, 960.f});
  InputRecord record;
  record.StartWatchingInput();
  std::vector<std::string> played;
  {
    Heard heard;
    Frames(3);
    engine::Input::FingerDown(4, {270.f, 300.f});  // bottom-left pixels of the window
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
      engine::Input::FingerMove(4, {270.f + 7.f * i, 300.f});
      Frames(1);
    }
    // Lifted in the same frame as its last move, then a quick tap.
    engine::Input::FingerMove(4, {400.f, 310.f});
    engine::Input::FingerUp(4);
    Frames(2);
    engine::Input::FingerDown(5, {100.f, 900.f});
    engine::Input::FingerUp(5);
    Frames(3);
    played = heard.events;
  }
  record.StopWatchingInput();
  const std::string text = record.Text("test");
  ASSERT_FALSE(played.empty());

  // Played back in a headless run on the full reference screen.
  engine::Engine::Instance().ResetForTests();
  engine::Input::Reset();
  engine::Input::SetMultiTouchEnabled(false);
  engine::Input::SetScreenSize({1080.f, 1920.f});
  auto parsed = engine::ParseScript(text, "record");
  ASSERT_TRUE(parsed.Ok()) << parsed.error << "\n" << text;
  engine::ScriptPlayer player(std::move(parsed.lines));
  Heard heard;
  for (int i = 0; i < 25; ++i) {
    player.Tick(engine::Time::GameTime() + 1.0 / 60.0);
    Frames(1);
  }
  // Finger-down positions differ by the screen's scale; everything else matches exactly.
  ASSERT_EQ(heard.events.size(), played.size()) << text;
  for (std::size_t i = 0; i < played.size(); ++i) {
    SCOPED_TRACE(played[i]);
    if (played[i].find(" down ") != std::string::npos) {
      EXPECT_EQ(heard.events[i].substr(0, heard.events[i].find(" down ")), played[i].substr(0, played[i].find(" down ")));
    } else {
      EXPECT_EQ(heard.events[i], played[i]);
    }
  }
  engine::Input::Reset();
}

}  // namespace
}  // namespace app::autoplay
