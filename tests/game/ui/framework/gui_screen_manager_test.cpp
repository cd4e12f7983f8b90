/*
 * Runs a GUIScreenManager frame by frame through its first show, switches, queued requests, a
 * hide, unknown ids and its own destruction. Each test calls Build once to make the screens and
 * the manager, then runs frames and compares what three logs have collected: calls from the
 * screens, will and changed from the manager's two notices. Build has to come before the first
 * frame, because the manager shows its main screen in that frame. The expected times follow one
 * rule: a switch takes the old screen's slide plus the new screen's delay, in game time, while the
 * slides themselves ignore the time scale.
 */
#include "game/ui/framework/gui_screen_manager.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/core/time.h"
#include "tests/game/ui/framework/framework_fixture.h"

namespace game::testing {
namespace {

using Switch = std::pair<ScreenId, ScreenId>;

class ScreenManagerTest : public FrameworkTest {
 protected:
  // Screens with their delay and slide time; the first is the scene's main screen.
  struct Entry {
    ScreenId id;
    float delay;
    float slide;
  };

  // The list must not be empty, since its first entry names the main screen. Ids should be
  // distinct: a repeated id would overwrite its entry in the map, and the manager would then get
  // the later screen twice.
  void Build(std::initializer_list<Entry> entries) {
    auto& world = engine::World::Instance();
    world.BeginBuild();
    auto* root = engine::GameObject::Create("Screens", canvasObj);
    for (const auto& s : entries) {
      auto* obj = engine::GameObject::Create(ScreenIdName(s.id) + "Screen", root);
      auto* screen = obj->AddComponent<TestScreen>();
      screen->id = s.id;
      screen->delay = s.delay;
      // All screens write to the same log, so the order of hides and shows across screens can be
      // compared as one list.
      screen->log = &calls;
      screen->transitions.push_back(Slide(obj, s.slide));
      screens[s.id] = screen;
    }
    // The manager gets its screen list and main id before EndBuild, so it is complete when the
    // first frame asks it for a screen.
    manager = engine::GameObject::Create("GUIScreenManager", canvasObj)->AddComponent<GUIScreenManager>();
    for (const auto& s : entries) manager->screens.emplace_back(screens[s.id]);
    manager->mainScreen = entries.begin()->id;
    world.EndBuild();
    // Subscribed before any frame runs, so the very first change, None to Main, is recorded too.
    // The handlers capture the fixture, and the subscriptions are held as its members.
    willSub = GUIScreenManager::OnScreenWillBeShown.Subscribe([this](ScreenId a, ScreenId b) { will.emplace_back(a, b); });
    changedSub = GUIScreenManager::OnScreenChanged.Subscribe([this](ScreenId a, ScreenId b) { changed.emplace_back(a, b); });
  }

  // Runs frames until the condition holds; returns the game seconds that took.
  double GameSecondsUntil(const std::function<bool()>& done, double limit = 10.0) {
    // Reaching the limit returns like success does, so the test has to check the state or the time
    // afterwards. The extra bound on real time ends the loop when the time scale is zero and game
    // time stands still.
    const double start = engine::Time::GameTime();
    while (!done() && engine::Time::RealTime() < limit + 100.0 && engine::Time::GameTime() - start < limit) Frames(1);
    return engine::Time::GameTime() - start;
  }

  std::map<ScreenId, TestScreen*> screens;
  GUIScreenManager* manager = nullptr;
  std::vector<std::string> calls;
  // Both lists hold pairs of the screen left and the screen asked for, in the order the notices
  // came.
  std::vector<Switch> will;
  std::vector<Switch> changed;
  engine::Subscription willSub, changedSub;
};

TEST_F(ScreenManagerTest, FirstScreenShowsOnTheFirstFrameWithoutDelayOrHide) {
  // Main's delay of 2 s is there to be ignored: the test expects the screen after a single frame.
  Build({{ScreenId::Main, 2.f, 0.5f}, {ScreenId::Congrat, 0.f, 0.5f}});
  // With every screen switched off first, Main can only be active later because the manager
  // activated it.
  for (auto& [id, s] : screens) s->gameObject()->SetActive(false);
  EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::None);
  Frames(1);
  EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Main);
  EXPECT_EQ(manager->CurrentScreen(), screens[ScreenId::Main]);
  EXPECT_TRUE(screens[ScreenId::Main]->gameObject()->ActiveSelf());
  EXPECT_FALSE(screens[ScreenId::Congrat]->gameObject()->ActiveSelf());
  EXPECT_EQ(calls, (std::vector<std::string>{"show MainScreen"}));
  EXPECT_EQ(changed, (std::vector<Switch>{{ScreenId::None, ScreenId::Main}}));
  // Input is back at once although the slide-in still runs.
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());
  EXPECT_FALSE(manager->IsInTransition());
  // One frame is far less than the 0.5 s slide, so the panel is still on its way; the 0.6 s that
  // follow cover the rest.
  EXPECT_NE(PanelPosition(screens[ScreenId::Main]->gameObject()), glm::vec2(kShown));
  Advance(0.6);
  EXPECT_EQ(PanelPosition(screens[ScreenId::Main]->gameObject()), glm::vec2(kShown));

  auto lines = TraceEvents("screen");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["from"], "None");
  EXPECT_EQ(lines[0]["to"], "Main");
  EXPECT_EQ(TrackedScreens(), (std::vector<std::string>{"MainScreen"}));
}

TEST_F(ScreenManagerTest, SwitchHidesWaitsTheDelayThenShowsWithInputOffUntilTheShowStep) {
  Build({{ScreenId::Main, 0.f, 0.5f}, {ScreenId::Congrat, 0.3f, 0.4f}});
  Frames(1);
  calls.clear();
  // The notice, the hide and the input lock all happen inside this call, which is why they are
  // checked before another frame runs.
  manager->ShowScreenWithId(ScreenId::Congrat);
  EXPECT_EQ(will.back(), Switch(ScreenId::Main, ScreenId::Congrat));
  EXPECT_EQ(calls, (std::vector<std::string>{"hide MainScreen"}));
  EXPECT_FALSE(engine::ui::EventSystem::Enabled());

  const double took = GameSecondsUntil([] { return GUIScreenManager::CurrentScreenId == ScreenId::Congrat; });
  // Main's slide of 0.5 s and Congrat's delay of 0.3 s make 0.8 s. Congrat's own 0.4 s slide does
  // not count, because the id changes when its show begins. The tolerance is two frames at 60 per
  // second.
  EXPECT_NEAR(took, 0.5 + 0.3, 2.0 / 60.0);
  EXPECT_EQ(changed.back(), Switch(ScreenId::Main, ScreenId::Congrat));
  EXPECT_EQ(GUIScreenManager::PreviousScreendId, ScreenId::Main);
  EXPECT_FALSE(screens[ScreenId::Main]->gameObject()->ActiveSelf());
  EXPECT_EQ(PanelPosition(screens[ScreenId::Main]->gameObject()), glm::vec2(kHidden));
  // Congrat has only begun its slide here, so input returns with the show step and not with the
  // end of the animation.
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());
  EXPECT_EQ(TrackedScreens(), (std::vector<std::string>{"MainScreen", "CongratScreen"}));
  EXPECT_EQ(TraceEvents("screen").back()["from"], "Main");
  EXPECT_EQ(TraceEvents("screen").back()["to"], "Congrat");
}

TEST_F(ScreenManagerTest, RequestingTheCurrentScreenDoesNothingAlsoDuringASwitch) {
  Build({{ScreenId::Main, 0.f, 0.5f}, {ScreenId::Congrat, 0.2f, 0.3f}});
  Frames(1);
  // Compared with a count taken now, so the test does not depend on whether the first show raised
  // this notice.
  const auto willBefore = will.size();
  manager->ShowScreenWithId(ScreenId::Main);
  EXPECT_EQ(will.size(), willBefore);
  EXPECT_FALSE(manager->IsInTransition());

  manager->ShowScreenWithId(ScreenId::Congrat);
  // Five frames are about 0.08 s, well inside Main's 0.5 s hide, so the switch is still running.
  Frames(5);
  // Main is being hidden but is still the current id: the request is dropped, not queued.
  manager->ShowScreenWithId(ScreenId::Main);
  EXPECT_TRUE(manager->screensQueue.empty());
  // The switch needs 0.5 + 0.2 s and a 0.3 s slide. The remaining 2 s would let a wrongly kept
  // request for Main appear as a third change.
  Advance(3.0);
  EXPECT_EQ(changed, (std::vector<Switch>{{ScreenId::None, ScreenId::Main}, {ScreenId::Main, ScreenId::Congrat}}));
}

TEST_F(ScreenManagerTest, RequestsDuringASwitchPlayInOrderEachOnceAfterItsOwnDelay) {
  Build({{ScreenId::Main, 0.f, 0.5f}, {ScreenId::Congrat, 0.2f, 0.3f}, {ScreenId::Failed, 0.4f, 0.25f},
         {ScreenId::Boss, 0.1f, 0.2f}});
  Frames(1);
  manager->ShowScreenWithId(ScreenId::Congrat);
  manager->ShowScreenWithId(ScreenId::Failed);
  manager->ShowScreenWithId(ScreenId::Boss);
  // Failed is already waiting, so this request adds nothing and does not move it behind Boss.
  // Congrat is not in the queue either, since its switch is the one running.
  manager->ShowScreenWithId(ScreenId::Failed);
  EXPECT_EQ(manager->screensQueue, (std::deque<ScreenId>{ScreenId::Failed, ScreenId::Boss}));

  GameSecondsUntil([] { return GUIScreenManager::CurrentScreenId == ScreenId::Congrat; });
  // Congrat is shown and its slide-in still runs; Failed's switch starts at once with its hide.
  const double toFailed = GameSecondsUntil([] { return GUIScreenManager::CurrentScreenId == ScreenId::Failed; });
  // Measured from Congrat's show: its own hide takes 0.3 s and Failed's delay 0.4 s, together 0.7
  // s.
  EXPECT_NEAR(toFailed, 0.3 + 0.4, 2.0 / 60.0);
  const double toBoss = GameSecondsUntil([] { return GUIScreenManager::CurrentScreenId == ScreenId::Boss; });
  // The same sum one step on: 0.25 s to hide Failed and 0.1 s of delay for Boss, 0.35 s in all.
  EXPECT_NEAR(toBoss, 0.25 + 0.1, 2.0 / 60.0);
  // Leaves time for a second Failed to show up in the list if the duplicate had been queued.
  Advance(2.0);
  EXPECT_EQ(changed, (std::vector<Switch>{{ScreenId::None, ScreenId::Main},
                                          {ScreenId::Main, ScreenId::Congrat},
                                          {ScreenId::Congrat, ScreenId::Failed},
                                          {ScreenId::Failed, ScreenId::Boss}}));
  EXPECT_TRUE(manager->screensQueue.empty());
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());
}

TEST_F(ScreenManagerTest, TimeScaleZeroStallsTheSwitchButNotTheSlides) {
  Build({{ScreenId::Main, 0.f, 0.5f}, {ScreenId::Congrat, 0.3f, 0.4f}});
  Frames(1);
  manager->ShowScreenWithId(ScreenId::Congrat);
  // Stops game time right after the hide has begun. The slide goes on to its end, but the wait for
  // the hide and the delay counts game time and does not advance.
  engine::Time::SetTimeScale(0.f);
  // Far more than the 0.8 s the switch would need at normal speed, so only the stopped clock can
  // hold it back.
  Advance(5.0);
  EXPECT_EQ(PanelPosition(screens[ScreenId::Main]->gameObject()), glm::vec2(kHidden));
  EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Main);
  EXPECT_FALSE(engine::ui::EventSystem::Enabled());

  engine::Time::SetTimeScale(1.f);
  GameSecondsUntil([] { return GUIScreenManager::CurrentScreenId == ScreenId::Congrat; });
  EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Congrat);
  // Paused again during the slide-in: it still arrives.
  engine::Time::SetTimeScale(0.f);
  Advance(1.0);
  EXPECT_EQ(PanelPosition(screens[ScreenId::Congrat]->gameObject()), glm::vec2(kShown));
}

TEST_F(ScreenManagerTest, AfterHideCurrentScreenItsIdCannotBeShownUntilAnotherWas) {
  Build({{ScreenId::Main, 0.f, 0.5f}, {ScreenId::Congrat, 1.f, 0.3f}});
  Frames(1);
  // Hiding without a successor clears the current screen but leaves CurrentScreenId at Main. The
  // request for Main further down is dropped for that reason: its id still counts as current.
  manager->HideCurrentScreen();
  EXPECT_FALSE(engine::ui::EventSystem::Enabled());
  Advance(1.0);
  EXPECT_EQ(manager->CurrentScreen(), nullptr);
  EXPECT_FALSE(screens[ScreenId::Main]->gameObject()->ActiveSelf());
  EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Main);
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());

  manager->ShowScreenWithId(ScreenId::Main);
  Frames(2);
  EXPECT_FALSE(screens[ScreenId::Main]->gameObject()->ActiveSelf());

  // With nothing current the next screen shows at once, without its delay.
  calls.clear();
  manager->ShowScreenWithId(ScreenId::Congrat);
  // No frame has run since the request, so the show happened inside the call although Congrat has
  // a delay of 1 s.
  EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Congrat);
  EXPECT_EQ(calls, (std::vector<std::string>{"show CongratScreen"}));
  manager->ShowScreenWithId(ScreenId::Main);
  // Congrat's 0.3 s hide and Main's zero delay fit in this second. Main can be shown again because
  // Congrat had become the current id in between.
  Advance(1.0);
  EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Main);

  // During a switch the screen is already on its way out: a second hide is refused.
  manager->ShowScreenWithId(ScreenId::Congrat);
  Frames(1);
  manager->HideCurrentScreen();
  EXPECT_TRUE(Logged(engine::LogType::Warning, "HideCurrentScreen during a screen switch is ignored"));
  EXPECT_TRUE(manager->IsInTransition());
  // The refused hide must not disturb the running switch, which needs 0.5 s for Main's slide and 1
  // s for Congrat's delay.
  Advance(2.0);
  EXPECT_EQ(manager->CurrentScreen(), screens[ScreenId::Congrat]);
}

TEST_F(ScreenManagerTest, MissingScreensWarnAndChangeOnlyThePreviousIdAndTheNotice) {
  Build({{ScreenId::Main, 0.f, 0.5f}});
  Frames(1);
  manager->ShowScreenWithId(ScreenId::Bonus);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "No screen to show with id = Bonus"));
  // The notice goes out before the lookup fails, so a listener can hear of a screen that never
  // appears.
  EXPECT_EQ(will.back(), Switch(ScreenId::Main, ScreenId::Bonus));
  // The previous id is set to Main although Main also stays current, so after a failed request
  // both ids are equal.
  EXPECT_EQ(GUIScreenManager::PreviousScreendId, ScreenId::Main);
  EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Main);
  EXPECT_FALSE(manager->IsInTransition());
  EXPECT_TRUE(screens[ScreenId::Main]->gameObject()->ActiveSelf());

  EXPECT_EQ(manager->GetScreenById(ScreenId::Boss), nullptr);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "No screen with id = Boss"));
  // An unknown id yields a delay of zero, not an error value.
  EXPECT_EQ(manager->GetScreenDelay(ScreenId::Boss), 0.f);
}

// Someone lets input on while a switch runs and asks for another screen: each switch still shows
// the screen it was asked for, after its own delay, and the later one ends current.
TEST_F(ScreenManagerTest, ASwitchBegunDuringAnotherKeepsItsOwnScreens) {
  Build({{ScreenId::Main, 0.f, 0.5f}, {ScreenId::Congrat, 0.2f, 0.3f}, {ScreenId::Failed, 0.6f, 0.25f}});
  Frames(1);
  manager->ShowScreenWithId(ScreenId::Congrat);
  Frames(3);
  // Clearing the flag by hand makes the manager take the next request as a new switch instead of
  // queueing it, so two switches now overlap.
  manager->SetIsInTransition(false);
  manager->ShowScreenWithId(ScreenId::Failed);
  // Congrat is due about 0.7 s after its request (0.5 + 0.2). Failed was asked for three frames
  // later and needs about 1.1 s (0.5 + 0.6), so Congrat appears first.
  GameSecondsUntil([] { return GUIScreenManager::CurrentScreenId == ScreenId::Congrat; });
  EXPECT_EQ(changed.back(), Switch(ScreenId::Main, ScreenId::Congrat));
  GameSecondsUntil([] { return GUIScreenManager::CurrentScreenId == ScreenId::Failed; });
  Advance(2.0);
  // The last pair starts from Main, not Congrat: a switch keeps the screen that was current when
  // it began, even if another one has been shown since.
  EXPECT_EQ(changed, (std::vector<Switch>{{ScreenId::None, ScreenId::Main},
                                          {ScreenId::Main, ScreenId::Congrat},
                                          {ScreenId::Main, ScreenId::Failed}}));
  EXPECT_EQ(manager->CurrentScreen(), screens[ScreenId::Failed]);
  EXPECT_FALSE(manager->IsInTransition());

  // The next switch, with nothing under way, runs as usual.
  manager->ShowScreenWithId(ScreenId::Main);
  GameSecondsUntil([] { return GUIScreenManager::CurrentScreenId == ScreenId::Main; });
  EXPECT_EQ(changed.back(), Switch(ScreenId::Failed, ScreenId::Main));
  EXPECT_FALSE(screens[ScreenId::Failed]->gameObject()->ActiveSelf());
}

TEST_F(ScreenManagerTest, LeavingTheSceneMidSwitchGivesInputBack) {
  Build({{ScreenId::Main, 0.f, 0.5f}, {ScreenId::Congrat, 0.3f, 0.4f}});
  Frames(1);
  manager->ShowScreenWithId(ScreenId::Congrat);
  // Asserted because the final check would prove nothing if input had never been switched off.
  ASSERT_FALSE(engine::ui::EventSystem::Enabled());
  // Only the manager is destroyed. The screens live under another object and go on sliding, so
  // their completion still arrives later.
  engine::Destroy(manager->gameObject());
  Frames(1);
  EXPECT_EQ(GUIScreenManager::Instance(), nullptr);
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());
  Advance(2.0);  // the hidden screen's pending completion finds no manager
}

}  // namespace
}  // namespace game::testing
