/*
 * Sets up the scene that the UI tests share and gives them short ways to fill it and read it back.
 * Each richer helper builds on the simpler one: a button is an image with a Button added, and an
 * image is a placed element with an Image added. Tap drives input a frame at a time, and
 * TraceCount looks at the trace that SetUp began capturing in memory, so a test can check the
 * events that were emitted as well as the state of its elements.
 */
#pragma once
#include <string>

#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace engine::ui::testing {

// A clean engine with a portrait reference-sized screen and one canvas.
class UiTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    EventSystem::Reset();
    TextMetrics::Reset();
    Input::SetScreenSize({1080.f, 1920.f});
    Trace::CaptureToMemory(true);
    // Lines left by an earlier test would be added to what TraceCount finds.
    Trace::ClearCaptured();
    canvasObj = GameObject::Create("Canvas");
    canvas = canvasObj->AddComponent<Canvas>();
  }
  void TearDown() override {
    Trace::ClearCaptured();
    Trace::CaptureToMemory(false);
    EventSystem::Reset();
    // The screen size is shared through static calls, and a test may have changed it, so it goes
    // back to the value SetUp uses.
    Input::SetScreenSize({1080.f, 1920.f});
    EngineTest::TearDown();
  }

  static RectTransform* Element(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->Place(at, pos, size);
    return rt;
  }
  static Image* ImageAt(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size) {
    return Element(name, parent, at, pos, size)->gameObject()->AddComponent<Image>();
  }
  static Button* ButtonAt(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size, int* clicks) {
    Image* im = ImageAt(name, parent, Anchor::MiddleCenter, pos, size);
    auto* b = im->gameObject()->AddComponent<Button>();
    // The listener keeps the pointer, so the counter must outlive the button's last click. With
    // null the button gets no listener.
    if (clicks) b->OnClick().AddListener([clicks] { ++*clicks; });
    return b;
  }
  // One finger: down, optional moves, up, a frame each.
  void Tap(glm::vec2 down, glm::vec2 up) {
    Input::FingerDown(1, down);
    Frames(1);
    // Equal points make a still tap of two frames; different points add a move and a third frame.
    if (up != down) {
      Input::FingerMove(1, up);
      Frames(1);
    }
    Input::FingerUp(1);
    Frames(1);
  }
  int TraceCount(const std::string& event) const {
    int n = 0;
    // A line without an "event" field reads as an empty string here, so it is passed over and does
    // not throw.
    for (auto& line : Trace::Captured())
      if (line.value("event", "") == event) ++n;
    return n;
  }

  GameObject* canvasObj = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace engine::ui::testing
