/*
 * Checks the exit dialog together with the back key that opens it. GemsCollect hears the key,
 * shows the dialog, stops time through the time scale and sets IsOpenPanel; closing the dialog
 * undoes this and also closes the popup beneath it. The tests follow two more things past the
 * close: the adverts that were up before, and whether the event system takes input.
 */
#include "game/ui/popups/exit_game_popup.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "game/ui/hud/gems_collect.h"
#include "tests/game/ui/popups/popups_fixture.h"

namespace game {
namespace {

class ExitDialogTest : public testing::PopupsTest {
 protected:
  void BuildWithGems() {
    Build([this] { gems = engine::GameObject::Create("GemsCollect", canvasObj)->AddComponent<GemsCollect>(); });
    engine::Time::SetTimeScale(1.f);
  }
  void PressBack() {
    engine::Input::PressBack();
    Frames(1);
  }
  engine::GameObject* Dialog() const { return exit->gameObject(); }
  GemsCollect* gems = nullptr;
};

TEST_F(ExitDialogTest, TheBackKeyShowsItAtOnceOverTheSettingsAndClosingTakesBoth) {
  BuildWithGems();
  ASSERT_EQ(gems->ExitGamePanel.Get(), Dialog()) << "the builder hands the dialog to the back key";
  Open(PopupId::Settings);
  ASSERT_EQ(ui.popupManager->CurrentPopup(), settings);

  PressBack();
  EXPECT_TRUE(Dialog()->ActiveSelf()) << "not queued behind the settings popup";
  EXPECT_TRUE(gems->IsOpenPanel);
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  PressBack();  // a second press while it is open does nothing
  // Two presses but one trace line: the second did not show the dialog again.
  EXPECT_EQ(TraceEvents("dialog").size(), 1u);

  ASSERT_TRUE(Press(Dialog(), "Window/Stay"));
  EXPECT_FALSE(Dialog()->ActiveSelf());
  EXPECT_FALSE(gems->IsOpenPanel);
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  // The dialog goes at once, while the settings popup beneath is given a second to finish closing.
  Advance(1.0);
  EXPECT_EQ(ui.popupManager->CurrentPopup(), nullptr) << "the settings popup closed with it";
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());

  PressBack();  // and the key works again
  EXPECT_TRUE(Dialog()->ActiveSelf());
}

TEST_F(ExitDialogTest, ClosingBringsBackTheAdvertsThatWereUp) {
  struct Case {
    bool native, mini;
  };
  // The adverts are noted separately, so the mixed case shows that one can come back without the
  // other.
  for (const Case& c : {Case{true, true}, Case{false, false}, Case{true, false}}) {
    SCOPED_TRACE(std::to_string(c.native) + std::to_string(c.mini));
    BuildWithGems();
    ui.gameHelper->isShowingNativeAd = c.native;
    ui.gameHelper->isShowingMiniVideo = c.mini;
    // Emptied so that a line logged in an earlier case cannot satisfy this one.
    logs.clear();
    PressBack();
    ASSERT_TRUE(Dialog()->ActiveSelf());
    exit->ClosePanel();
    EXPECT_EQ(Logged(engine::LogType::Log, "恢复互推"), c.mini);
    EXPECT_EQ(Logged(engine::LogType::Log, "打开信息流"), c.native);
    // Each case builds the UI again, so the old canvas goes immediately and an empty one takes its
    // place.
    engine::DestroyImmediate(canvasObj);
    canvasObj = engine::GameObject::Create("Canvas");
    canvasObj->AddComponent<engine::ui::Canvas>();
  }
}

TEST_F(ExitDialogTest, InputSwitchedOffByASlideIsOnWhileTheDialogIsUpAndFollowsTheSlidesAfter) {
  BuildWithGems();
  ui.popupManager->SetIsInTransition(true);  // a slide runs when the back key comes
  ASSERT_FALSE(engine::ui::EventSystem::Enabled());
  PressBack();
  EXPECT_TRUE(engine::ui::EventSystem::Enabled()) << "the dialog must be usable";
  // LastEventStatus holds what input was when the dialog opened. Closing must go by whether a
  // slide is running now: putting this old value back would leave input off for good.
  EXPECT_FALSE(exit->LastEventStatus());
  ui.popupManager->SetIsInTransition(false);  // slides run in real time: it ends under the dialog
  exit->ClosePanel();
  EXPECT_TRUE(engine::ui::EventSystem::Enabled()) << "not left off by the state remembered at open";

  // Closing while a slide still runs keeps input off until the slide is over.
  PressBack();
  ui.popupManager->SetIsInTransition(true);
  exit->ClosePanel();
  EXPECT_FALSE(engine::ui::EventSystem::Enabled());
  ui.popupManager->SetIsInTransition(false);
  EXPECT_TRUE(engine::ui::EventSystem::Enabled());
}

TEST_F(ExitDialogTest, WithoutADialogTheBackKeyWarnsAndGoesOn) {
  // Created without a parent here, whereas BuildWithGems puts the object under the canvas. In this
  // set-up the component gets no dialog, and the press ends in a warning.
  Build([this] { gems = engine::GameObject::Create("GemsCollect")->AddComponent<GemsCollect>(); });
  PressBack();
  EXPECT_TRUE(Logged(engine::LogType::Warning, "GemsCollect: no ExitGamePanel"));
}

}  // namespace
}  // namespace game
