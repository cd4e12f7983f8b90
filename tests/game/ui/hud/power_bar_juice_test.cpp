/*
 * Checks how the power bar answers progress and how it is kept on screen. Progress arrives through
 * the static event LevelData::OnPowerProgressChanged, and a pulse shows as scale on the body and
 * brightness on the fill, both of which must come back to rest. Placement is tested first through
 * ClampToSafeView alone, then through Place, which traces changes of state.
 */
#include "game/ui/hud/power_bar_juice.h"

#include <gtest/gtest.h>

#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "game/level/level_data.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class PowerBarJuiceTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::GameObject* bar = engine::GameObject::Create("Progress");
    bar->AddComponent<engine::ui::RectTransform>();
    engine::GameObject* body = engine::GameObject::Create("Body", bar);
    bodyRect = body->AddComponent<engine::ui::RectTransform>();
    engine::GameObject* fillObj = engine::GameObject::Create("Fill", body);
    fillObj->AddComponent<engine::ui::RectTransform>();
    fill = fillObj->AddComponent<engine::ui::Image>();
    fill->SetColor(kOrange);
    juice = bar->AddComponent<PowerBarJuice>();
    juice->pulseRoot = bodyRect;
    juice->fill = fill;
    // Cleared last, so the tests count from an empty capture whatever the set-up traced.
    engine::Trace::ClearCaptured();
  }
  static std::size_t Pulses() {
    std::size_t n = 0;
    // The default in value() lets a line without an event field count as 0.
    for (const auto& line : engine::Trace::Captured()) n += line.value("event", "") == "power_bar_pulse";
    return n;
  }
  static constexpr glm::vec4 kOrange{1.f, 0.45f, 0.15f, 1.f};

  engine::ui::RectTransform* bodyRect = nullptr;
  engine::ui::Image* fill = nullptr;
  PowerBarJuice* juice = nullptr;
};

TEST_F(PowerBarJuiceTest, EveryGainPulsesAndBrightensWhileLossesDoNot) {
  // Without a level the first value is only learnt.
  const float kSteps[] = {0.3f, 0.35f, 0.35f, 0.2f, 0.25f, 0.9f};
  // Entry i is the total after step i. 0.35 pulses, its repeat and the drop to 0.2 do not, and
  // 0.25 does because it is compared with the last value, not the highest one.
  const int kPulsesAfter[] = {0, 1, 1, 1, 2, 3};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(kSteps[i]);
    LevelData::OnPowerProgressChanged.Raise(kSteps[i]);
    EXPECT_EQ(juice->Pulses(), kPulsesAfter[i]);
    EXPECT_EQ(Pulses(), static_cast<std::size_t>(kPulsesAfter[i]));
  }
  // At the start of the last pulse: brighter than the bar's own colour, then a punch of scale.
  EXPECT_GT(fill->Color().g, kOrange.g + 0.2f);
  float peak = 0.f;
  // The scale rises and falls, so the largest of twelve frames is kept instead of relying on one
  // frame to hold the top.
  for (int f = 0; f < 12; ++f) {
    Frames(1);
    peak = std::max(peak, bodyRect->transform()->LocalScale().x);
  }
  EXPECT_GT(peak, 1.1f);
  Advance(0.5);
  EXPECT_FLOAT_EQ(bodyRect->transform()->LocalScale().x, 1.f);
  EXPECT_EQ(fill->Color(), kOrange);
}

TEST_F(PowerBarJuiceTest, TheBarStaysInsideTheSafeViewOfEveryWindowShape) {
  // The third value is the reach below the anchor and the fourth the reach above it; the first two
  // are the sides.
  const glm::vec4 extent{150.f, 150.f, 26.f, 104.f};
  const SafeViewMargins m;  // side 24, top 240, bottom 40
  struct Case {
    const char* name;
    glm::vec2 canvas, at, placed;
  };
  // Coordinates start at the canvas centre. In portrait the side limit is 540 - 24 - 150 = 366,
  // the top 960 - 240 - 104 = 616 and the bottom -960 + 40 + 26 = -894. In the 200-wide window the
  // limits cross, since 100 - 24 - 150 = -74, and the bar goes to the middle.
  const Case kCases[] = {
      {"portrait, middle of the road", {1080.f, 1920.f}, {40.f, -200.f}, {40.f, -200.f}},
      {"portrait, hero on the left kerb", {1080.f, 1920.f}, {-500.f, -200.f}, {-366.f, -200.f}},
      {"portrait, hero on the right kerb", {1080.f, 1920.f}, {520.f, -200.f}, {366.f, -200.f}},
      {"portrait, under the top captions", {1080.f, 1920.f}, {0.f, 900.f}, {0.f, 616.f}},
      {"portrait, below the screen", {1080.f, 1920.f}, {0.f, -1200.f}, {0.f, -894.f}},
      {"wide, right kerb", {1920.f, 1080.f}, {1000.f, 0.f}, {786.f, 0.f}},
      {"wide, left kerb and low", {1920.f, 1080.f}, {-990.f, -600.f}, {-786.f, -474.f}},
      {"a window narrower than the bar", {200.f, 1920.f}, {90.f, 0.f}, {0.f, 0.f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const glm::vec2 p = ClampToSafeView(c.at, c.canvas, extent, m);
    EXPECT_NEAR(p.x, c.placed.x, 0.01f);
    EXPECT_NEAR(p.y, c.placed.y, 0.01f);
  }
  // The component reports when it starts and stops holding the bar in, not every frame.
  engine::Trace::ClearCaptured();
  // The limit is 366, so 600 starts the hold, 610 and 620 continue it and the last 0 ends it. The
  // first 0 traces nothing.
  for (float x : {0.f, 600.f, 610.f, 620.f, 0.f})
    juice->Place({x, -200.f}, {1080.f, 1920.f});
  const auto& lines = engine::Trace::Captured();
  std::vector<bool> changes;
  for (const auto& line : lines)
    if (line.value("event", "") == "power_bar_clamp") changes.push_back(line["clamped"].get<bool>());
  // The outer parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace game
