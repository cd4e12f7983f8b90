#pragma once
// Routes touches to interface elements: the topmost raycast target under a finger (in draw
// order) gets the press; a drag goes to the nearest element above it that scrolls. Screen
// transitions switch it off so nothing can be pressed half-way through a slide.
#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace engine::ui {

struct PointerEvent {
  int fingerId = 0;
  glm::vec2 position{0.f};       // screen pixels
  glm::vec2 pressPosition{0.f};  // where the finger went down
  glm::vec2 delta{0.f};          // movement this frame, screen pixels
};

// Mixed into components that take touches.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool HandlesPress() const { return false; }  // wants down, up and click
  virtual bool HandlesDrag() const { return false; }   // wants begin, drag and end
  virtual void OnPointerDown(const PointerEvent& /*e*/) {}
  // The finger lifted (inside: still over us), or a drag took the press over (inside false).
  virtual void OnPointerUp(const PointerEvent& /*e*/, bool /*inside*/) {}
  virtual void OnPointerClick(const PointerEvent& /*e*/) {}  // pressed and released over us
  virtual void OnBeginDrag(const PointerEvent& /*e*/) {}
  virtual void OnDrag(const PointerEvent& /*e*/) {}
  virtual void OnEndDrag(const PointerEvent& /*e*/) {}  // finger lifted or input switched off
};

class EventSystem {
 public:
  static bool Enabled();
  // Switching off ends every press and drag at once (no click) and ignores new touches.
  static void SetEnabled(bool on);

  // The topmost raycast target under a screen point; nullptr when input is off.
  static GameObject* Raycast(glm::vec2 screen);
  // True when a raycast target lies under the point. The game asks this to keep taps on the
  // interface from steering the hero.
  static bool IsPointerOverUi(glm::vec2 screen) { return Raycast(screen) != nullptr; }
  // True while this finger's press began over a raycast target.
  static bool IsFingerOverUi(int fingerId);

  // A press and release at one point, now: what a quick tap would do. False when input is off
  // or nothing there takes presses.
  static bool Tap(glm::vec2 screen);

  // Movement in reference pixels (1080 x 1920 screen) before a press turns into a drag.
  static constexpr float kDragThreshold = 24.f;

  // Engine: reads the frame's touches. Hooked once, after the input model updates.
  static void Process();
  static void EnsureHooked();
  // Tests: forget presses and switch input back on.
  static void Reset();
};

}  // namespace engine::ui
