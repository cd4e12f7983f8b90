// The portrait layout in windows of any shape: the game's viewport inside the window, and every
// screen laid out in that viewport with nothing pushed outside it.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/main_scene.h"
#include "content/ui/ui_framework.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "tests/support/engine_fixture.h"

namespace content {
namespace {

constexpr float kPortrait = 9.f / 16.f;

TEST(GameViewportTest, WideWindowsLetterboxTallOnesFillTheWindow) {
  struct Case {
    glm::ivec2 drawable;
    glm::ivec2 offset;
    glm::ivec2 size;
  };
  const Case kCases[] = {
      {{540, 960}, {0, 0}, {540, 960}},       // the portrait design
      {{1080, 2400}, {0, 0}, {1080, 2400}},   // a tall phone keeps all of it
      {{1280, 720}, {437, 0}, {405, 720}},    // landscape
      {{800, 600}, {231, 0}, {338, 600}},     // the small desktop window
      {{3440, 1440}, {1315, 0}, {810, 1440}}, // very wide
      {{600, 960}, {30, 0}, {540, 960}},      // a little too wide
      {{0, 0}, {0, 0}, {1, 1}},               // a window that has no size yet
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.drawable.x) + "x" + std::to_string(c.drawable.y));
    const engine::GameViewport v = engine::GameViewport::Fit(c.drawable, kPortrait);
    EXPECT_EQ(v.offset, c.offset);
    EXPECT_EQ(v.size, c.size);
  }
  const engine::GameViewport any = engine::GameViewport::Fit({1280, 720}, 0.f);
  EXPECT_EQ(any.size, glm::ivec2(1280, 720)) << "no limit: the whole window";
}

class WindowShapeTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Prefs::UseMemory();
    engine::ui::EventSystem::Reset();
    game::Trevik::ResetForTests();
    game::ChannelSdk::ResetForTests();
    game::GUIScreenManager::CurrentScreenId = game::ScreenId::None;
    game::GUIScreenManager::PreviousScreendId = game::ScreenId::None;
  }
  void TearDown() override {
    engine::ui::EventSystem::Reset();
    engine::Input::SetScreenSize({1080.f, 1920.f});
    game::ChannelSdk::ResetForTests();
    game::Trevik::ResetForTests();
    EngineTest::TearDown();
  }
};

// Every visible element of every screen, and of the settings popup over them, lies inside the
// game's viewport of a landscape window as it does in the portrait one.
TEST_F(WindowShapeTest, EveryScreenKeepsItsWidgetsInsideTheViewOfAWideWindow) {
  const glm::ivec2 kWindows[] = {{540, 960}, {1280, 720}, {800, 600}, {3440, 1440}};
  for (const glm::ivec2 window : kWindows) {
    SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y));
    engine::Engine::Instance().ResetForTests();
    engine::Prefs::UseMemory();
    const glm::vec2 view(engine::GameViewport::Fit(window, kPortrait).size);
    engine::Input::SetScreenSize(view);
    auto& world = engine::World::Instance();
    world.BeginBuild();
    BuildMainScene();
    UiFramework ui = MainSceneUi();
    world.EndBuild();
    Frames(1);
    for (int id = static_cast<int>(game::ScreenId::Main); id <= static_cast<int>(game::ScreenId::Boss); ++id) {
      SCOPED_TRACE(game::ScreenIdName(static_cast<game::ScreenId>(id)));
      ui.screenManager->ShowScreenWithId(static_cast<game::ScreenId>(id));
      if (id == static_cast<int>(game::ScreenId::Main)) ui.popupManager->ShowPopupWithId(game::PopupId::Settings);
      Advance(3.0);
      int checked = 0;
      const float slack = 2.f;  // rounding of anchors and outlines
      engine::ui::Ui::Walk([&](const engine::ui::UiVisit& v) {
        const bool drawn = v.object->GetComponent<engine::ui::Graphic>() != nullptr;
        if (!drawn || v.geometry.clipped) return true;  // a scroll view's pages wait beside it, masked
        const engine::ui::Rect r = v.geometry.ScreenBounds();
        if (r.size.x <= 0.f || r.size.y <= 0.f) return true;
        ++checked;
        const glm::vec2 hi = r.min + r.size;
        EXPECT_TRUE(r.min.x >= -slack && r.min.y >= -slack && hi.x <= view.x + slack && hi.y <= view.y + slack)
            << v.object->Path() << " at " << r.min.x << "," << r.min.y << " size " << r.size.x << "x" << r.size.y
            << " in a view of " << view.x << "x" << view.y;
        return true;
      });
      EXPECT_GT(checked, 0);
      if (id == static_cast<int>(game::ScreenId::Main)) ui.popupManager->HidePopupWithId(game::PopupId::Settings);
    }
  }
}

}  // namespace
}  // namespace content
