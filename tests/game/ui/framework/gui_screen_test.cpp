/*
 * Checks how a GUIScreen or GUIPopup moves its panel between the hidden and the shown place, and
 * when the action passed to Show runs. The fixture builds one screen with a 0.5 s slide, plus the
 * curve and tween managers it works with; tests change its transitions before calling Show or Hide
 * and then sample the panel's position. Two clocks matter: the slide runs in unscaled time, while
 * the completion action of an animated show waits in game time.
 */
#include "game/ui/framework/gui_screen.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/core/curves_manager.h"
#include "game/core/tweens_manager.h"
#include "game/ui/framework/gui_popup.h"
#include "tests/game/ui/framework/framework_fixture.h"

namespace game::testing {
namespace {

class ScreenTransitionTest : public FrameworkTest {
 protected:
  // The managers and the screen are made in one build, and the "late" curve is registered before
  // it ends, so an ease can look it up by name from the first Show.
  void SetUp() override {
    FrameworkTest::SetUp();
    auto& world = engine::World::Instance();
    world.BeginBuild();
    auto* services = engine::GameObject::Create("Services");
    curves = engine::GameObject::Create("CurvesManager", services)->AddComponent<CurvesManager>();
    // Holds the start until 90 % of the time, then jumps: easy to tell from any named ease.
    curves->curves.push_back({"late", engine::Curve::LinearPoints(std::vector<glm::vec2>{{0.f, 0.f}, {0.9f, 0.f}, {1.f, 1.f}})});
    engine::GameObject::Create("TweensManager", services)->AddComponent<TweensManager>();
    auto* obj = engine::GameObject::Create("Screen", canvasObj);
    screen = obj->AddComponent<GUIScreen>();
    screen->transitions.push_back(Slide(obj, 0.5f));
    world.EndBuild();
  }

  glm::vec2 Position() const { return PanelPosition(screen->gameObject()); }

  CurvesManager* curves = nullptr;
  GUIScreen* screen = nullptr;
};

TEST_F(ScreenTransitionTest, ImmediatePlacesAtOnceAndRunsTheActionOnTheNextFrame) {
  int done = 0;
  screen->Show(true, [&] { ++done; });
  EXPECT_EQ(Position(), glm::vec2(kShown));
  EXPECT_EQ(done, 0);
  Frames(1);
  EXPECT_EQ(done, 1);
  // An empty action is accepted. The unchanged count three frames later also shows that the
  // earlier action ran once and was not kept.
  screen->Hide(true, {});
  EXPECT_EQ(Position(), glm::vec2(kHidden));
  Frames(3);
  EXPECT_EQ(done, 1);
}

TEST_F(ScreenTransitionTest, AnimatedActionWaitsTheLongestSlideInGameTime) {
  auto* extra = engine::GameObject::Create("Extra", screen->gameObject());
  auto t = Slide(extra, 1.2f);
  screen->transitions.push_back(t);
  // The wait is the maximum of 0.5 and 1.2 s, not their sum: at 1.1 s the action is still pending,
  // at 1.25 s it has run.
  EXPECT_FLOAT_EQ(screen->MaxTransitionTime(), 1.2f);
  int done = 0;
  screen->Show(false, [&] { ++done; });
  Advance(1.1);
  EXPECT_EQ(done, 0);
  Advance(0.15);
  EXPECT_EQ(done, 1);

  // With no transitions the maximum is taken over an empty list and has to come out as zero.
  GUIScreen empty;
  EXPECT_EQ(empty.MaxTransitionTime(), 0.f);
}

TEST_F(ScreenTransitionTest, ThePunchSwingsAfterTheSlideInOnlyAndSettlesOnTheShownPlace) {
  screen->transitions[0].usePunch = true;
  screen->Show(false, {});
  // Ends the 0.5 s slide, so the frames sampled next cover the punch alone.
  Advance(0.5);
  float highest = Position().y;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    highest = std::max(highest, Position().y);
  }
  // The lower bound proves a visible swing, while the upper one keeps it within the punch's own
  // size.
  EXPECT_GT(highest, kShown.y + 20.f);  // swung toward the punch (50 up)
  EXPECT_LE(highest, kShown.y + 50.f);
  Advance(0.1);
  EXPECT_EQ(Position(), glm::vec2(kShown));

  screen->Hide(false, {});
  // Sixty frames are 1 s: the 0.5 s slide out and the same span after it, where a punch would
  // show.
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    EXPECT_LE(Position().y, kShown.y + 1e-3f);  // no punch on the way out
  }
  EXPECT_EQ(Position(), glm::vec2(kHidden));
}

TEST_F(ScreenTransitionTest, EasesComeFromTheConfigOrItsNamedCurve) {
  struct Case {
    const char* name;
    TweenEaseConfig ease;
    float expectedAtHalf;  // y at half the slide, from -1000 to 0
  };
  const Case kCases[] = {
      {"linear", {engine::Ease::Linear, false, ""}, -500.f},
      {"curve", {engine::Ease::Linear, true, "late"}, -1000.f},
      // An unknown curve keeps the tween's default ease (OutQuad: 75 % of the way).
      {"unknown curve", {engine::Ease::Linear, true, "nope"}, -250.f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Puts the panel back at -1000 at once, so every case starts from the same place.
    screen->Hide(true, {});
    screen->transitions[0].easeConfig = c.ease;
    screen->Show(false, {});
    // Half of the 0.5 s slide. Linear has covered 500 of 1000 units, "late" none as it holds until
    // 90 %, and OutQuad 1 - 0.5 * 0.5 = 0.75, which leaves -250.
    Advance(0.25);
    EXPECT_NEAR(Position().y, c.expectedAtHalf, 25.f);
    Advance(0.3);
    EXPECT_EQ(Position(), glm::vec2(kShown));
  }
  EXPECT_TRUE(Logged(engine::LogType::Warning, "No curve with such id = nope"));
}

TEST_F(ScreenTransitionTest, SlidesIgnoreTheTimeScale) {
  engine::Time::SetTimeScale(0.f);
  int done = 0;
  screen->Show(false, [&] { ++done; });
  Advance(0.6);
  EXPECT_EQ(Position(), glm::vec2(kShown));
  // The panel has arrived but the action has not run, because it waits for game time, which stands
  // still.
  EXPECT_EQ(done, 0);
}

TEST_F(ScreenTransitionTest, PopupsSlideTheSameWayAndDropTheirNotchRoot) {
  auto* obj = engine::GameObject::Create("Popup", canvasObj);
  auto* popup = obj->AddComponent<GUIPopup>();
  popup->transitions.push_back(Slide(obj, 0.3f));
  auto* notch = engine::GameObject::Create("Notch", obj)->AddComponent<engine::ui::RectTransform>();
  popup->iphoneXRoot = notch;
  int done = 0;
  popup->Show(nullptr, false, [&] { ++done; });
  EXPECT_FALSE(notch->gameObject()->ActiveSelf());
  Advance(0.35);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(PanelPosition(obj), glm::vec2(kShown));
  // Switched on again so that Hide has something to turn off; otherwise the check would pass on
  // what Show had left behind.
  notch->gameObject()->SetActive(true);
  popup->Hide(true, {});
  EXPECT_FALSE(notch->gameObject()->ActiveSelf());
  EXPECT_EQ(PanelPosition(obj), glm::vec2(kHidden));
}

}  // namespace
}  // namespace game::testing
