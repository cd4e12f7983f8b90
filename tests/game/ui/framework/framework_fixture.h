/*
 * Common ground for tests of screens and popups. SetUp resets the event system, the SDKs, the
 * captured trace and the static screen ids, which would otherwise carry over between tests, and
 * then creates an empty canvas. Tests hang their objects under canvasObj, give them transitions
 * made by Slide, and check the result with PanelPosition and the trace readers. TestScreen adds a
 * record of the order in which screens are shown and hidden.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "game/ui/framework/gui_popup.h"
#include "game/ui/framework/gui_screen.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "tests/support/engine_fixture.h"

namespace game::testing {

// The two positions are far apart, so a panel that has not moved cannot pass for a shown one.
inline constexpr glm::vec3 kHidden{0.f, -1000.f, 0.f};
inline constexpr glm::vec3 kShown{0.f, 0.f, 0.f};

// A screen that writes what it is asked to do into a shared log.
class TestScreen : public GUIScreen {
 public:
  // Not owned: the test's vector must outlive the screen. While null, nothing is recorded.
  std::vector<std::string>* log = nullptr;
  void Show(bool immediately, Action action) override {
    // Written before the base class runs, so the log gives the order of the requests, not of the
    // finished transitions.
    if (log) log->push_back("show " + gameObject()->Name());
    GUIScreen::Show(immediately, std::move(action));
  }
  void Hide(bool immediately, Action action) override {
    if (log) log->push_back("hide " + gameObject()->Name());
    GUIScreen::Hide(immediately, std::move(action));
  }
};

class FrameworkTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::ui::EventSystem::Reset();
    engine::Input::SetScreenSize({1080.f, 1920.f});
    engine::Trace::CaptureToMemory(true);
    engine::Trace::ClearCaptured();
    Trevik::ResetForTests();
    ChannelSdk::ResetForTests();
    // The ids are static members, so a screen left current by an earlier test would still count as
    // current here.
    GUIScreenManager::CurrentScreenId = ScreenId::None;
    GUIScreenManager::PreviousScreendId = ScreenId::None;
    canvasObj = engine::GameObject::Create("Canvas");
    canvasObj->AddComponent<engine::ui::Canvas>();
  }
  void TearDown() override {
    engine::Trace::ClearCaptured();
    engine::Trace::CaptureToMemory(false);
    engine::ui::EventSystem::Reset();
    ChannelSdk::ResetForTests();
    Trevik::ResetForTests();
    EngineTest::TearDown();
  }

  // A widget under parent that slides from kHidden to kShown in `time` seconds.
  static ScreenItemTransition Slide(engine::GameObject* parent, float time, bool punch = false) {
    // PanelPosition finds the widget by the name "Panel", so an owner should get only one slide.
    auto* rect = engine::GameObject::Create("Panel", parent)->AddComponent<engine::ui::RectTransform>();
    // Placed at the start position at once, so the panel already reads as hidden before any
    // transition runs.
    rect->SetAnchoredPosition(glm::vec2(kHidden));
    ScreenItemTransition t;
    t.transform = rect;
    t.startPosition = kHidden;
    t.endPosition = kShown;
    t.time = time;
    t.usePunch = punch;
    t.punch = {0.f, 50.f, 0.f};
    t.punchTime = 0.4f;
    return t;
  }

  static glm::vec2 PanelPosition(engine::GameObject* owner) {
    // The owner must already have a panel made by Slide, because the lookup result is used without
    // a null check.
    return owner->Find("Panel")->GetComponent<engine::ui::RectTransform>()->AnchoredPosition();
  }

  std::vector<nlohmann::json> TraceEvents(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : engine::Trace::Captured())
      if (line.value("event", "") == event) out.push_back(line);
    return out;
  }
  // Names passed to the publisher SDK's screen tracking, in order.
  std::vector<std::string> TrackedScreens() const {
    std::vector<std::string> out;
    for (const auto& line : TraceEvents("analytics"))
      if (line.value("name", "") == "trackScreen") out.push_back(line["args"][0].get<std::string>());
    return out;
  }

  engine::GameObject* canvasObj = nullptr;
};

}  // namespace game::testing
