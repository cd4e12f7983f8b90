/*
 * Feeds finger presses and screen points to the UI event system and checks which object takes
 * them, when a button counts as clicked and what switching input off does. Finger events are
 * queued and take effect when a frame runs, so most steps are a finger call followed by a frame.
 * The enabled switch and the list of canvases are shared by the whole system, and the switch acts
 * at once, without waiting for a frame. Points are in screen units with y growing upwards, and the
 * centre lies at (540, 960).
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using EventSystemTest = testing::UiTest;

TEST_F(EventSystemTest, TopmostRaycastTargetWins) {
  // Later siblings draw over earlier ones; a higher sort order draws over a whole canvas.
  Image* back = ImageAt("Back", canvasObj, Anchor::MiddleCenter, {0, 0}, {400, 400});
  // Covers x 540 to 740 and y 860 to 1060, on top of the right half of Back, which spans 340 to
  // 740 and 760 to 1160. That is why (730, 1150) in the table misses it and lands on Back.
  Image* front = ImageAt("Front", canvasObj, Anchor::MiddleCenter, {100, 0}, {200, 200});
  Image* label = ImageAt("Label", front->gameObject(), Anchor::MiddleCenter, {0, 0}, {50, 50});
  label->SetRaycastTarget(false);
  GameObject* overlayObj = GameObject::Create("Overlay");
  overlayObj->AddComponent<Canvas>()->SetSortOrder(5);
  Image* popup = ImageAt("Popup", overlayObj, Anchor::MiddleCenter, {-150, 0}, {60, 60});
  // A canvas made first but sorted below still loses.
  GameObject* lowObj = GameObject::Create("Low");
  // Created last, so without the sort order it would cover everything. Its full-screen image is
  // reached only where nothing above it lies, such as at (10, 10).
  lowObj->AddComponent<Canvas>()->SetSortOrder(-1);
  ImageAt("Under", lowObj, Anchor::MiddleCenter, {0, 0}, {1080, 1920});

  const struct {
    glm::vec2 at;
    GameObject* want;
  } kCases[] = {
      {{540 + 100, 960}, front->gameObject()},  // the label lets touches through to its parent
      {{540 - 100, 960}, back->gameObject()},
      {{540 - 150, 960}, popup->gameObject()},
      {{540 + 190, 960 + 190}, back->gameObject()},
      {{10, 10}, lowObj->Child(0)},
  };
  for (auto& c : kCases) {
    SCOPED_TRACE(c.want->Path());
    EXPECT_EQ(EventSystem::Raycast(c.at), c.want);
  }
  // Disabling removes one graphic from the raycast, while deactivating the object below removes
  // its children too. In both cases the touch falls through to what lies behind.
  popup->SetEnabled(false);
  EXPECT_EQ(EventSystem::Raycast({540 - 150, 960}), back->gameObject()) << "a disabled graphic takes nothing";
  front->gameObject()->SetActive(false);
  EXPECT_EQ(EventSystem::Raycast({540 + 100, 960}), back->gameObject()) << "nor does a hidden one";

  EventSystem::SetEnabled(false);
  EXPECT_EQ(EventSystem::Raycast({540, 960}), nullptr);
  EXPECT_FALSE(EventSystem::IsPointerOverUi({540, 960}));
  // HitTest ignores the input switch, so code that must respect it has to ask the EventSystem.
  EXPECT_EQ(Ui::HitTest({540, 960}), back->gameObject()) << "plain hit testing does not care";
}

TEST_F(EventSystemTest, AClickIsAPressAndReleaseInsideTheSameButton) {
  int okClicks = 0, otherClicks = 0;
  Button* ok = ButtonAt("Ok", canvasObj, {0, 0}, {200, 100}, &okClicks);
  ButtonAt("Other", canvasObj, {0, -300}, {200, 100}, &otherClicks);
  // Ok spans x 440 to 640 and y 910 to 1010, Other spans y 610 to 710, so the two points hit
  // different buttons with a gap between them.
  const glm::vec2 okAt{540, 960}, otherAt{540, 660};

  Input::FingerDown(1, okAt);
  Frames(1);
  EXPECT_TRUE(ok->IsPressed());
  EXPECT_LT(ok->TargetGraphic()->Tint().r, 1.f) << "pressed look";
  // The pressed look has two parts, a darker tint and a smaller scale, and both apply from the
  // frame that handles the press.
  EXPECT_FLOAT_EQ(ok->gameObject()->GetComponent<RectTransform>()->PressScale(), ok->pressedScale);
  Input::FingerUp(1);
  Frames(1);
  EXPECT_FALSE(ok->IsPressed());
  EXPECT_FLOAT_EQ(ok->TargetGraphic()->Tint().r, 1.f);
  // The click is counted on release, not on press, and it leaves one trace entry that names the
  // button by its path.
  EXPECT_EQ(okClicks, 1);
  ASSERT_EQ(TraceCount("ui_click"), 1);
  EXPECT_EQ(Trace::Captured().back().at("path"), "Canvas/Ok");

  Tap(okAt, otherAt);  // slid off onto another button: neither clicks
  Tap(otherAt, okAt);
  // From x = 630 to x = 450 is 180 units, yet both ends lie within 440 to 640. Distance moved does
  // not cancel a click, only where the finger lifts.
  Tap({540 + 90, 960}, {540 - 90, 960});  // moved far, but stayed inside: still a click
  EXPECT_EQ(okClicks, 2);
  EXPECT_EQ(otherClicks, 0);

  ok->SetInteractable(false);
  Tap(okAt, okAt);
  EXPECT_EQ(okClicks, 2);
  EXPECT_EQ(ok->TargetGraphic()->Tint(), ok->disabledTint);
  // Pressing from code obeys the same rule as a finger: a button that is not interactable refuses
  // and reports false.
  EXPECT_FALSE(ok->Press());
}

TEST_F(EventSystemTest, SwitchedOffNothingIsPressedAndPressesInFlightEnd) {
  int clicks = 0;
  Button* b = ButtonAt("B", canvasObj, {0, 0}, {200, 100}, &clicks);
  const glm::vec2 at{540, 960};

  Input::FingerDown(1, at);
  Frames(1);
  ASSERT_TRUE(b->IsPressed());
  EventSystem::SetEnabled(false);
  // Checked without a frame in between: switching off cancels the press immediately, so no button
  // stays drawn as held during a transition.
  EXPECT_FALSE(b->IsPressed()) << "the pressed look goes away with the press";
  Input::FingerUp(1);
  Frames(1);

  Tap(at, at);
  EXPECT_EQ(clicks, 0);

  // A finger that went down while input was off does not click once it is back on.
  Input::FingerDown(2, at);
  Frames(1);
  // Switching on does not adopt fingers that are already down. A click needs its press to have
  // been accepted while input was on.
  EventSystem::SetEnabled(true);
  Input::FingerUp(2);
  Frames(1);
  EXPECT_EQ(clicks, 0);

  Tap(at, at);
  EXPECT_EQ(clicks, 1);
  // The refused taps leave no trace entry either, so the log counts only real clicks.
  EXPECT_EQ(TraceCount("ui_click"), 1);

  // Pressed before a transition, lifted after it: the finger pressed nothing new.
  Input::FingerDown(3, at);
  Frames(1);
  EventSystem::SetEnabled(false);
  // No frame runs between off and on, so the press has to be cancelled by the switch itself. Were
  // it left to the next frame, the system would find itself enabled and let the old press click.
  EventSystem::SetEnabled(true);
  Input::FingerUp(3);
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, DownAndUpWithinOneFrameIsStillATap) {
  int clicks = 0;
  ButtonAt("B", canvasObj, {0, 0}, {200, 100}, &clicks);
  Input::FingerDown(1, {540, 960});
  // Both events arrive before a frame has run. Looking only at whether the finger is down at frame
  // time would miss the tap, so the press and the release have to be handled one after the other.
  Input::FingerUp(1);
  Frames(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ListenersMaySwitchInputOffOrRemoveThemselves) {
  Button* b = ButtonAt("B", canvasObj, {0, 0}, {200, 100}, nullptr);
  int first = 0, second = 0;
  ClickEvent::Id firstId = 0;
  // The id is known only after AddListener returns, so the lambda captures the variable by
  // reference and reads it when the click comes.
  firstId = b->OnClick().AddListener([&] {
    ++first;
    b->OnClick().RemoveListener(firstId);
    EventSystem::SetEnabled(false);
  });
  b->OnClick().AddListener([&] { ++second; });
  Tap({540, 960}, {540, 960});
  EXPECT_EQ(first, 1);
  // The second listener still gets the click that is being delivered, although the first one
  // removed itself and switched input off in the middle of it.
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(EventSystem::Enabled());
  EventSystem::SetEnabled(true);
  EXPECT_TRUE(b->Press());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  b->OnClick().RemoveAllListeners();
  // Press reports whether the button accepted the press, not whether anyone listened, so it stays
  // true with an empty listener list.
  EXPECT_TRUE(b->Press());
  EXPECT_EQ(second, 2);
}

TEST_F(EventSystemTest, FingerOverUiIsReportedForTheGame) {
  ImageAt("Panel", canvasObj, Anchor::LowerCenter, {0, 0}, {1080, 300});
  // The game's own finger-down listeners already know, in the same frame.
  std::vector<std::pair<int, bool>> seen;
  // The query runs inside the callback, so the UI has to have claimed the finger before the game
  // hears of it. Otherwise the first entry would read false and a touch on the panel would also
  // act on the game.
  Subscription sub = TouchInput::OnFingerDown.Subscribe([&](int id, glm::vec2) { seen.emplace_back(id, EventSystem::IsFingerOverUi(id)); });
  Input::FingerDown(1, {540, 100});
  Input::FingerDown(2, {540, 1500});
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}}));
  EXPECT_TRUE(EventSystem::IsFingerOverUi(1));
  EXPECT_FALSE(EventSystem::IsFingerOverUi(2));
  // The panel reaches from the bottom edge up to y = 300, so 100 is on it and 1500 is well above
  // it.
  EXPECT_TRUE(EventSystem::IsPointerOverUi({540, 100}));
  EXPECT_FALSE(EventSystem::IsPointerOverUi({540, 1500}));
}


TEST_F(EventSystemTest, RootCanvasesListBySortOrderThenHierarchy) {
  GameObject* top = GameObject::Create("Top");
  top->AddComponent<Canvas>()->SetSortOrder(2);
  GameObject* holder = GameObject::Create("Holder");
  GameObject* late = GameObject::Create("Late", holder);
  late->AddComponent<Canvas>();
  GameObject* early = GameObject::Create("Early", holder);
  early->AddComponent<Canvas>();
  // Without this move, creation order and hierarchy order would agree and the test could not tell
  // which one breaks the tie.
  early->SetSiblingIndex(0);  // made second, first in the hierarchy
  GameObject::Create("Nested", canvasObj)->AddComponent<Canvas>();  // under a canvas: not a root one
  GameObject* under = GameObject::Create("Under");
  under->AddComponent<Canvas>()->SetSortOrder(-1);
  std::vector<std::string> names;
  for (Canvas* c : Canvas::All()) names.push_back(c->gameObject()->Path());
  // Under comes first with -1 and Top last with 2, although Top was made before Holder. The
  // canvases between them follow the hierarchy, and the nested one is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"Under", "Canvas", "Holder/Early", "Holder/Late", "Top"}));
}

}  // namespace
}  // namespace engine::ui
