/*
 * Tests how GUIPopupManager queues popups, waits out their delays, slides them in and out, and
 * drives the shared backdrop and the input switch. Build creates popups with chosen timings,
 * connects them to a manager and records its showed and closed events. Each test then requests or
 * closes popups, advances time and compares the events, the current popup, the backdrop and the
 * input state. A popup first waits its delay, then becomes current and slides in with input off,
 * and input returns when the slide is over.
 */
#include "game/ui/framework/gui_popup_manager.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/time.h"
#include "tests/game/ui/framework/framework_fixture.h"

namespace game::testing {
namespace {

class PopupManagerTest : public FrameworkTest {
 protected:
  // Both times are in seconds: delay passes before the popup becomes current, and slide is the
  // length of its single transition. The Advance steps in the tests are worked out from these two.
  struct Entry {
    PopupId id;
    float delay;
    float slide;
  };

  void Build(std::initializer_list<Entry> entries) {
    auto& world = engine::World::Instance();
    // The manager's backdrop and popup list are filled in after AddComponent, so the tree is built
    // in one bracket that closes only when everything is connected.
    world.BeginBuild();
    auto* root = engine::GameObject::Create("Popups", canvasObj);
    auto* fadeObj = engine::GameObject::Create("Fade", root);
    fadeObj->AddComponent<engine::ui::RectTransform>()->Stretch();
    fade = fadeObj->AddComponent<engine::ui::Image>();
    for (const auto& s : entries) {
      auto* obj = engine::GameObject::Create(PopupIdName(s.id) + "Popup", root);
      auto* popup = obj->AddComponent<GUIPopup>();
      popup->id = s.id;
      popup->delay = s.delay;
      popup->fadeMat = "dim_" + PopupIdName(s.id);
      popup->transitions.push_back(Slide(obj, s.slide));
      // Popups start inactive, so an active one must have been shown by the manager.
      obj->SetActive(false);
      popups[s.id] = popup;
    }
    manager = engine::GameObject::Create("GUIPopupManager", canvasObj)->AddComponent<GUIPopupManager>();
    manager->fade = fade;
    for (const auto& s : entries) manager->popups.emplace_back(popups[s.id]);
    world.EndBuild();
    // Subscribed before the first frame, so an event raised wrongly during start-up would be
    // recorded too.
    showedSub = GUIPopupManager::OnPopupShowed.Subscribe([this](PopupId id) { events.push_back("showed " + PopupIdName(id)); });
    closedSub = GUIPopupManager::OnPopupClosed.Subscribe([this](PopupId id) { events.push_back("closed " + PopupIdName(id)); });
    Frames(1);
  }

  bool FadeUp() const { return fade->gameObject()->ActiveSelf(); }

  // Kept apart from the manager's own list, so a test can still inspect a popup that the manager
  // has removed.
  std::map<PopupId, GUIPopup*> popups;
  GUIPopupManager* manager = nullptr;
  engine::ui::Image* fade = nullptr;
  std::vector<std::string> events;
  // The callbacks write to events through this, so the fixture holds the subscriptions itself.
  engine::Subscription showedSub, closedSub;
};

TEST_F(PopupManagerTest, ShowsAfterItsDelayWithTheBackdropAndInputOffWhileSliding) {
  Build({{PopupId::Settings, 0.5f, 0.4f}});
  ADManager::Instance().OpenAd("mini_video");
  ASSERT_TRUE(ADManager::Instance().IsShown("mini_video"));
  EXPECT_FALSE(FadeUp());
  EXPECT_EQ(fade->Color(), manager->fadeColorFrom);

  manager->ShowPopupWithId(PopupId::Settings);
  // 0.45 s is just short of the 0.5 s delay, so nothing may have happened yet; the next 0.1 s
  // crosses it.
  Advance(0.45);
  EXPECT_EQ(manager->CurrentPopup(), nullptr);
  EXPECT_TRUE(events.empty());
  Advance(0.1);
  EXPECT_EQ(manager->CurrentPopup(), popups[PopupId::Settings]);
  EXPECT_EQ(events, (std::vector<std::string>{"showed Settings"}));
  EXPECT_TRUE(FadeUp());
  EXPECT_EQ(manager->FadeMaterial(), "dim_Settings");
  EXPECT_FALSE(engine::ui::EventSystem::Enabled());
  EXPECT_EQ(TrackedScreens(), (std::vector<std::string>{"Settings"}));
  // The mini video stays up while the popup is still sliding in, and goes only when the slide
  // ends.
  EXPECT_TRUE(ADManager::Instance().IsShown("mini_video"));

  // About 1 s has now passed since the request, beyond the 0.5 s delay plus the 0.4 s slide.
  Advance(0.45);
  // The slide-in is over: input is back and the mini video goes away.
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());
  EXPECT_FALSE(ADManager::Instance().IsShown("mini_video"));
  EXPECT_EQ(PanelPosition(popups[PopupId::Settings]->gameObject()), glm::vec2(kShown));
  auto popupLines = TraceEvents("popup");
  ASSERT_EQ(popupLines.size(), 1u);
  EXPECT_EQ(popupLines[0]["id"], "Settings");
  EXPECT_EQ(popupLines[0]["action"], "shown");
}

TEST_F(PopupManagerTest, BackdropFadesInOverFadeTimeAndOutOverTheClosingPopupsSlide) {
  Build({{PopupId::Settings, 0.f, 0.3f}});
  // Much longer than the 0.3 s slide, so the checks below can tell which of the two times a fade
  // follows.
  manager->fadeTime = 0.8f;
  manager->ShowPopupWithId(PopupId::Settings);
  Frames(1);
  ASSERT_NE(manager->CurrentPopup(), nullptr);
  Advance(0.4);
  // Halfway through the 0.8 s fade the alpha is half of 0.85, about 0.425, with some room for
  // frame steps.
  EXPECT_NEAR(fade->Color().a, 0.85f * 0.5f, 0.04f);
  Advance(0.45);
  EXPECT_FLOAT_EQ(fade->Color().a, 0.85f);

  manager->CloseCurrentPopup();
  EXPECT_FALSE(engine::ui::EventSystem::Enabled());
  EXPECT_TRUE(events.back() == "showed Settings");  // closed only once the backdrop is gone
  // The fade-out takes the popup's 0.3 s slide: at 0.2 s the backdrop is still visible and at 0.35
  // s it is gone. With the 0.8 s fadeTime it would still be up.
  Advance(0.2);
  EXPECT_TRUE(FadeUp());
  EXPECT_GT(fade->Color().a, 0.f);
  Advance(0.15);
  EXPECT_FALSE(FadeUp());
  EXPECT_EQ(fade->Color(), manager->fadeColorFrom);
  EXPECT_EQ(events.back(), "closed Settings");
  EXPECT_EQ(manager->CurrentPopup(), nullptr);
  EXPECT_FALSE(popups[PopupId::Settings]->gameObject()->ActiveSelf());
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());
  EXPECT_EQ(TraceEvents("popup").back()["action"], "closed");
}

TEST_F(PopupManagerTest, RequestsWhileOneIsOpenShowInOrderWithTheBackdropStayingUp) {
  Build({{PopupId::Settings, 0.f, 0.3f}, {PopupId::Rank, 0.2f, 0.3f}, {PopupId::Missions, 0.1f, 0.25f},
         {PopupId::Chests, 0.f, 0.2f}});
  manager->ShowPopupWithId(PopupId::Settings);
  Advance(1.0);
  manager->ShowPopupWithId(PopupId::Rank);
  manager->ShowPopupWithId(PopupId::Missions);
  manager->ShowPopupWithId(PopupId::Rank);  // repeats are allowed
  manager->ShowPopupWithId(PopupId::Chests);
  // Rank is counted twice, and the open Settings popup is not part of the queue.
  EXPECT_EQ(manager->popupsQueue.size(), 4u);
  EXPECT_EQ(manager->CurrentPopup(), popups[PopupId::Settings]);

  const std::vector<PopupId> order = {PopupId::Rank, PopupId::Missions, PopupId::Rank, PopupId::Chests};
  for (PopupId next : order) {
    SCOPED_TRACE(PopupIdName(next));
    manager->CloseCurrentPopup();
    // The previous popup's close is reported at once, and the backdrop never drops in between.
    for (int frame = 0; frame < 90 && manager->CurrentPopup() != popups[next]; ++frame) {
      // The backdrop is checked on every frame, so even a short dip between two popups fails. The
      // 90-frame cap ends the wait if the popup never comes, and the assertion after the loop then
      // reports it.
      Frames(1);
      ASSERT_TRUE(FadeUp());
      ASSERT_FLOAT_EQ(fade->Color().a, 0.85f);
    }
    ASSERT_EQ(manager->CurrentPopup(), popups[next]);
    // Lets the new popup finish sliding in, at most 0.3 s here, so the next close starts from a
    // settled state.
    Advance(0.5);
  }
  manager->CloseCurrentPopup();
  Advance(0.5);
  EXPECT_FALSE(FadeUp());
  // Each close is reported before the next popup is reported as shown.
  EXPECT_EQ(events, (std::vector<std::string>{"showed Settings", "closed Settings", "showed Rank", "closed Rank",
                                              "showed Missions", "closed Missions", "showed Rank", "closed Rank",
                                              "showed Chests", "closed Chests"}));
  EXPECT_EQ(TrackedScreens(), (std::vector<std::string>{"Settings", "Rank", "Missions", "Rank", "Chests"}));
}

TEST_F(PopupManagerTest, APopupWithItsOwnStageKeepsTheBackdropClearButStillTakesTheTaps) {
  Build({{PopupId::HeroesPopup, 0.f, 0.3f}, {PopupId::Settings, 0.f, 0.3f}});
  // Set before the popup is requested, since the backdrop's look is decided when the popup is
  // shown.
  popups[PopupId::HeroesPopup]->dimBackdrop = false;
  manager->ShowPopupWithId(PopupId::HeroesPopup);
  Advance(1.0);
  EXPECT_TRUE(FadeUp()) << "the clear backdrop still stands between the taps and the screen";
  EXPECT_FLOAT_EQ(fade->Color().a, 0.f);
  // A dimming popup queued behind it dims as usual, and the next undimmed one clears at once.
  manager->ShowPopupWithId(PopupId::Settings);
  manager->CloseCurrentPopup();
  Advance(1.0);
  ASSERT_EQ(manager->CurrentPopup(), popups[PopupId::Settings]);
  EXPECT_FLOAT_EQ(fade->Color().a, 0.85f);
  manager->ShowPopupWithId(PopupId::HeroesPopup);
  manager->CloseCurrentPopup();
  // The loop stops on the first frame in which the popup is current, so an alpha of 0 there means
  // the dimming was removed at once and not faded out.
  for (int frame = 0; frame < 90 && manager->CurrentPopup() != popups[PopupId::HeroesPopup]; ++frame) Frames(1);
  ASSERT_EQ(manager->CurrentPopup(), popups[PopupId::HeroesPopup]);
  EXPECT_FLOAT_EQ(fade->Color().a, 0.f);
}

TEST_F(PopupManagerTest, ARequestDuringAnotherPopupsDelayWaitsItsTurn) {
  Build({{PopupId::Settings, 0.5f, 0.3f}, {PopupId::RateUs, 0.f, 0.3f}});
  manager->ShowPopupWithId(PopupId::Settings);
  Advance(0.2);
  // Settings is 0.2 s into its 0.5 s delay and not yet current. RateUs has no delay, so without
  // queueing it would overtake Settings.
  manager->ShowPopupWithId(PopupId::RateUs);
  Advance(1.0);
  EXPECT_EQ(manager->CurrentPopup(), popups[PopupId::Settings]);
  EXPECT_FALSE(popups[PopupId::RateUs]->gameObject()->ActiveSelf());
  manager->CloseCurrentPopup();
  Advance(1.0);
  EXPECT_EQ(manager->CurrentPopup(), popups[PopupId::RateUs]);
}

TEST_F(PopupManagerTest, ClosingWhatIsNotOpen) {
  Build({{PopupId::Settings, 0.f, 0.3f}, {PopupId::Rank, 0.f, 0.3f}});
  manager->CloseCurrentPopup();
  Frames(2);
  EXPECT_TRUE(events.empty());

  // An id that is not current is still reported as closed, and nothing else changes.
  manager->ShowPopupWithId(PopupId::Settings);
  Advance(0.5);
  events.clear();
  manager->HidePopupWithId(PopupId::Rank);
  EXPECT_EQ(events, (std::vector<std::string>{"closed Rank"}));
  // Longer than a 0.3 s slide, so a hide or fade wrongly started on Settings would have shown by
  // now.
  Advance(0.5);
  EXPECT_EQ(manager->CurrentPopup(), popups[PopupId::Settings]);
  EXPECT_TRUE(FadeUp());
  EXPECT_FLOAT_EQ(fade->Color().a, 0.85f);
}

TEST_F(PopupManagerTest, ClosingTwiceWhileSlidingOutClosesOnce) {
  // Rank slides for 0.6 s so that it is still moving at the check. Counted from the first close,
  // Settings is out at 0.3 s, the check comes at 0.5 s and Rank settles at about 0.9 s. A second
  // hide begun at 0.1 s would end at 0.4 s, in the middle of Rank's slide.
  Build({{PopupId::Settings, 0.f, 0.3f}, {PopupId::Rank, 0.f, 0.6f}});
  manager->ShowPopupWithId(PopupId::Settings);
  Advance(0.5);
  manager->ShowPopupWithId(PopupId::Rank);
  manager->CloseCurrentPopup();
  Advance(0.1);
  manager->CloseCurrentPopup();
  Advance(0.4);
  // Rank is sliding in: the second close must neither report again nor end Rank's transition.
  EXPECT_EQ(manager->CurrentPopup(), popups[PopupId::Rank]);
  EXPECT_TRUE(manager->IsInTransition());
  Advance(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"showed Settings", "closed Settings", "showed Rank"}));
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());
}

TEST_F(PopupManagerTest, TheAdvertTestPopupIsRemovedAtStartAndUnknownIdsAreDropped) {
  Build({{PopupId::VideoTestPopup, 0.f, 0.3f}, {PopupId::Settings, 0.f, 0.3f}});
  // Only Settings is left: the manager dropped the other entry during the first frame, which Build
  // runs.
  EXPECT_EQ(manager->popups.size(), 1u);
  manager->ShowPopupWithId(PopupId::VideoTestPopup);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "No popup to show with id = VideoTestPopup"));
  Advance(0.5);
  EXPECT_EQ(manager->CurrentPopup(), nullptr);
  EXPECT_FALSE(popups[PopupId::VideoTestPopup]->gameObject()->ActiveSelf());
  // A dropped request must not leave input switched off, since no slide would follow to turn it
  // back on.
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());
  EXPECT_TRUE(events.empty());
}

TEST_F(PopupManagerTest, AnUnknownQueuedIdDoesNotLeaveTheBackdropUp) {
  Build({{PopupId::Settings, 0.f, 0.3f}});
  manager->ShowPopupWithId(PopupId::Settings);
  Advance(0.5);
  // Missions has no popup in this test but waits behind Settings. A close with something queued
  // keeps the backdrop up for the next popup, so dropping the id must also take the backdrop down.
  manager->ShowPopupWithId(PopupId::Missions);
  manager->CloseCurrentPopup();
  Advance(1.5);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "No popup to show with id = Missions"));
  EXPECT_FALSE(FadeUp());
}

TEST_F(PopupManagerTest, ARequestCuttingTheFadeOutShortStillReportsTheClose) {
  Build({{PopupId::Settings, 0.f, 0.2f}, {PopupId::Rank, 0.3f, 0.2f}});
  manager->fadeTime = 0.1f;
  manager->ShowPopupWithId(PopupId::Settings);
  Advance(0.5);
  // The fade-out and the hide last as long; the hide's end shows the queued popup, whose request
  // cancels the backdrop's tweens before the fade-out could report the close.
  manager->CloseCurrentPopup();
  Advance(0.1);
  // This comes halfway through the 0.2 s hide. The close must still be reported exactly once, and
  // before Rank is shown.
  manager->ShowPopupWithId(PopupId::Rank);
  Advance(2.0);
  EXPECT_EQ(events, (std::vector<std::string>{"showed Settings", "closed Settings", "showed Rank"}));
}

TEST_F(PopupManagerTest, GameTimeWaitsStallWhilePausedButTheSlidesRun) {
  Build({{PopupId::Settings, 0.f, 0.3f}});
  manager->ShowPopupWithId(PopupId::Settings);
  // One frame makes the popup current, so the pause begins after the show has started and not
  // during a wait before it.
  Frames(1);
  engine::Time::SetTimeScale(0.f);
  Advance(2.0);
  EXPECT_EQ(PanelPosition(popups[PopupId::Settings]->gameObject()), glm::vec2(kShown));
  EXPECT_FLOAT_EQ(fade->Color().a, 0.85f);
  // The show's completion waits in game time: input stays off until the game runs again.
  EXPECT_FALSE(engine::ui::EventSystem::Enabled());
  engine::Time::SetTimeScale(1.f);
  // The completion wait matches the 0.3 s slide, so 0.4 s of running game time is enough to finish
  // it.
  Advance(0.4);
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());
}

TEST_F(PopupManagerTest, APopupAndAScreenSwitchShareTheInputSwitch) {
  Build({{PopupId::Settings, 0.f, 0.2f}});
  auto& world = engine::World::Instance();
  world.BeginBuild();
  auto* screens = engine::GameObject::Create("GUIScreenManager", canvasObj)->AddComponent<GUIScreenManager>();
  // Every screen has a 0.5 s delay and a 0.5 s slide, so a switch lasts about 1 s and easily
  // outlasts the popup's 0.2 s slide.
  for (ScreenId id : {ScreenId::Main, ScreenId::Congrat, ScreenId::Failed}) {
    auto* obj = engine::GameObject::Create(ScreenIdName(id), canvasObj);
    auto* screen = obj->AddComponent<GUIScreen>();
    screen->id = id;
    screen->delay = 0.5f;
    screen->transitions.push_back(Slide(obj, 0.5f));
    screens->screens.emplace_back(screen);
  }
  world.EndBuild();
  Frames(1);
  // Main is current without any request, so the first switch below has a screen to hide.
  ASSERT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Main);

  screens->ShowScreenWithId(ScreenId::Congrat);
  manager->ShowPopupWithId(PopupId::Settings);
  Advance(0.4);
  // The popup has slid in, the screen switch still runs: input stays off, and requests still queue.
  EXPECT_FALSE(manager->IsInTransition());
  EXPECT_TRUE(screens->IsInTransition());
  EXPECT_FALSE(engine::ui::EventSystem::Enabled());
  // The first switch is still running at 0.4 s, so this request has to wait in the queue.
  screens->ShowScreenWithId(ScreenId::Failed);
  EXPECT_EQ(screens->screensQueue.size(), 1u);

  manager->CloseCurrentPopup();
  // This brings the time to about 1 s, when Congrat has arrived. The popup's close ended well
  // before that.
  Advance(0.6);
  EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Congrat);
  // The queued switch now hides Congrat, with input off again.
  EXPECT_FALSE(engine::ui::EventSystem::Enabled());
  // Enough for the second switch, again about 1 s; with nothing left in either queue, input
  // finally comes back.
  Advance(1.2);
  EXPECT_EQ(GUIScreenManager::CurrentScreenId, ScreenId::Failed);
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());
}

}  // namespace
}  // namespace game::testing
