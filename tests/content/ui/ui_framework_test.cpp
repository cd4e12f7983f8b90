/*
 * Builds the main scene or small hand-made canvases, registers screens and popups under a
 * framework's roots and checks what the managers then hold and show. Objects are created between
 * BeginBuild and EndBuild; after that, Frames and Advance run the game so that the managers can
 * switch screens and the slides can play. The current and previous screen ids are static members
 * of the screen manager, so they outlive a test and have to be put back to None before the next
 * one. The last test reads the slide tables directly and builds no scene.
 */
#include "content/ui/ui_framework.h"

#include <gtest/gtest.h>

#include "content/scenes/main_scene.h"
#include "content/ui/ui_transitions.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "game/ui/popups/settings_popup.h"
#include "tests/support/engine_fixture.h"

namespace content {
namespace {

using game::PopupId;
using game::ScreenId;

class UiFrameworkTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Prefs::UseMemory();
    engine::ui::EventSystem::Reset();
    engine::Input::SetScreenSize({1080.f, 1920.f});
    game::Trevik::ResetForTests();
    game::ChannelSdk::ResetForTests();
    // A static id left by an earlier test would make that screen look current before the first
    // frame here.
    game::GUIScreenManager::CurrentScreenId = ScreenId::None;
    game::GUIScreenManager::PreviousScreendId = ScreenId::None;
  }
  void TearDown() override {
    engine::ui::EventSystem::Reset();
    game::ChannelSdk::ResetForTests();
    game::Trevik::ResetForTests();
    EngineTest::TearDown();
  }

  // An object with a child RectTransform for every named widget.
  template <class T>
  static T* Make(engine::GameObject* parent, const std::string& name, std::initializer_list<const char*> widgets) {
    auto* obj = engine::GameObject::Create(name, parent);
    obj->AddComponent<engine::ui::RectTransform>()->Stretch();
    // The widgets become direct children, so a widget's name is also its path from the screen,
    // which is how the slide tables address it.
    for (const char* w : widgets) engine::GameObject::Create(w, obj)->AddComponent<engine::ui::RectTransform>();
    return obj->AddComponent<T>();
  }
};

TEST_F(UiFrameworkTest, TheMainSceneFrameShowsTheMainScreenAndEveryTableCurveExists) {
  auto& world = engine::World::Instance();
  world.BeginBuild();
  BuildMainScene();
  UiFramework ui = MainSceneUi();
  // The scene's own settings popup, registered by its builder.
  auto* settingsObj = ui.popupsRoot->Find("SettingsPopup");
  ASSERT_NE(settingsObj, nullptr);
  game::GUIPopup* settings = settingsObj->GetComponent<game::SettingsPopup>();
  ASSERT_NE(settings, nullptr);
  world.EndBuild();

  // The main and level-complete screens are the scene's own.
  game::GUIScreen* main = ui.screenManager->GetScreenById(ScreenId::Main);
  ASSERT_NE(main, nullptr);
  game::GUIScreen* congrat = ui.screenManager->GetScreenById(ScreenId::Congrat);
  ASSERT_NE(congrat, nullptr);
  EXPECT_EQ(ui.screenManager->GuiCanvas(), engine::GameObject::FindPath("Main/Canvas")->GetComponent<engine::ui::Canvas>());
  EXPECT_FALSE(congrat->transitions.empty());
  EXPECT_FLOAT_EQ(congrat->delay, ScreenSlides(ScreenId::Congrat).delay);
  EXPECT_EQ(settings->FadeMat(), kPopupBackdropMaterial);
  EXPECT_FALSE(congrat->gameObject()->ActiveSelf());
  EXPECT_FALSE(ui.popupManager->fade->gameObject()->ActiveSelf());

  // No show call is made before this: one frame is enough for the manager to open the main screen
  // by itself.
  Frames(1);
  EXPECT_EQ(ui.screenManager->CurrentScreen(), main);
  ui.screenManager->ShowScreenWithId(ScreenId::Congrat);
  ui.popupManager->ShowPopupWithId(PopupId::Settings);
  // Three seconds outlast the delay, the slides and the punches, so the positions compared below
  // are resting ones.
  Advance(3.0);
  EXPECT_EQ(ui.screenManager->CurrentScreen(), congrat);
  EXPECT_EQ(ui.popupManager->CurrentPopup(), settings);
  // Shown widgets sit on their shown places once the slides and punches are over.
  for (const auto& t : congrat->transitions) EXPECT_EQ(t.transform->AnchoredPosition(), glm::vec2(t.endPosition));
  EXPECT_FALSE(Logged(engine::LogType::Warning, "No curve with such id"));
  EXPECT_FALSE(Logged(engine::LogType::Warning, "no CurvesManager"));
}

TEST_F(UiFrameworkTest, MissingWidgetsAndStrayScreensAreReported) {
  auto& world = engine::World::Instance();
  world.BeginBuild();
  auto* canvasObj = engine::GameObject::Create("Canvas");
  canvasObj->AddComponent<engine::ui::Canvas>();
  UiFramework ui = BuildUiFramework(*canvasObj);
  // The table for Failed asks for Center and Bottom, but just Center exists here. Registration
  // still returns true and keeps one transition; the missing widget costs a warning and not the
  // whole screen.
  auto* failed = Make<game::GUIScreen>(ui.screensRoot, "FailedScreen", {"Center"});
  EXPECT_TRUE(RegisterScreen(*failed, ScreenId::Failed));
  EXPECT_EQ(failed->transitions.size(), 1u);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "FailedScreen has no widget with a RectTransform at 'Bottom'"));

  // A null parent puts the screen outside the framework's roots, so registration finds no manager
  // for it and returns false.
  auto* stray = Make<game::GUIScreen>(nullptr, "Stray", {});
  EXPECT_FALSE(RegisterScreen(*stray, ScreenId::Boss));
  EXPECT_TRUE(Logged(engine::LogType::Warning, "screen Stray is not under a root made by BuildUiFramework"));
  world.EndBuild();
  EXPECT_EQ(ui.screenManager->screens.size(), 1u);
}

// With two frameworks alive at once, each screen and popup joins the
// managers of the framework it was built under, whichever was built last.
TEST_F(UiFrameworkTest, ScreensAndPopupsJoinTheirOwnFramework) {
  auto& world = engine::World::Instance();
  world.BeginBuild();
  auto* first = engine::GameObject::Create("CanvasA");
  first->AddComponent<engine::ui::Canvas>();
  UiFramework a = BuildUiFramework(*first);
  auto* second = engine::GameObject::Create("CanvasB");
  second->AddComponent<engine::ui::Canvas>();
  UiFramework b = BuildUiFramework(*second);
  auto* inA = Make<game::GUIScreen>(a.screensRoot, "FailedScreen", {"Center", "Bottom"});
  auto* inB = Make<game::GUIScreen>(b.screensRoot, "FailedScreen", {"Center", "Bottom"});
  auto* popupInA = Make<game::GUIPopup>(a.popupsRoot, "SettingsPopup", {});
  // B was built last, yet inA registers after inB and still has to land in a. A lookup that
  // remembered the latest framework would put both screens into b, giving sizes 0 and 2 where 1
  // and 1 are expected.
  EXPECT_TRUE(RegisterScreen(*inB, ScreenId::Failed));
  EXPECT_TRUE(RegisterScreen(*inA, ScreenId::Failed));
  EXPECT_TRUE(RegisterPopup(*popupInA, PopupId::Settings));
  world.EndBuild();
  ASSERT_EQ(a.screenManager->screens.size(), 1u);
  ASSERT_EQ(b.screenManager->screens.size(), 1u);
  EXPECT_EQ(a.screenManager->screens[0].Get(), inA);
  EXPECT_EQ(b.screenManager->screens[0].Get(), inB);
  ASSERT_EQ(a.popupManager->popups.size(), 1u);
  EXPECT_EQ(a.popupManager->popups[0].Get(), popupInA);
  EXPECT_TRUE(b.popupManager->popups.empty());
}

TEST_F(UiFrameworkTest, EveryScreenAndPopupHasSlidesThatMove) {
  // ASSERT_FALSE returns from the lambda alone, so an empty table fails its own id and the loops
  // below go on to the next.
  auto check = [](const SlideTable& table) {
    EXPECT_GE(table.delay, 0.f);
    ASSERT_FALSE(table.slides.empty());
    for (const auto& s : table.slides) {
      SCOPED_TRACE(s.path);
      EXPECT_GT(s.time, 0.f);
      EXPECT_LE(s.time, 0.5f);  // quick: a switch never drags
      EXPECT_NE(s.hidden, s.shown);
      if (s.usePunch) {
        EXPECT_GT(s.punchTime, 0.f);
      }
    }
  };
  // Casting to int and counting up relies on the ids being consecutive from Main to Boss. An id
  // added after Boss would be skipped here unless the bound moves with it.
  for (int i = static_cast<int>(ScreenId::Main); i <= static_cast<int>(ScreenId::Boss); ++i) {
    SCOPED_TRACE(game::ScreenIdName(static_cast<ScreenId>(i)));
    check(ScreenSlides(static_cast<ScreenId>(i)));
  }
  for (int i = static_cast<int>(PopupId::Settings); i <= static_cast<int>(PopupId::ExitGame); ++i) {
    SCOPED_TRACE(game::PopupIdName(static_cast<PopupId>(i)));
    check(PopupSlides(static_cast<PopupId>(i)));
  }
  // None stands for no screen and yields an empty table.
  EXPECT_TRUE(ScreenSlides(ScreenId::None).slides.empty());
}

}  // namespace
}  // namespace content
