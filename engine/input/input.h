#pragma once
// The input model the game reads: touches, the back key and the accelerometer. The window (mouse or
// touch screen) or a headless script feeds it once per frame.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.f};  // screen pixels, origin bottom-left
  glm::vec2 deltaPosition{0.f};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static int TouchCount() { return static_cast<int>(touches_.size()); }
  static const Touch& GetTouch(int i) { return touches_[static_cast<std::size_t>(i)]; }
  static const std::vector<Touch>& Touches() { return touches_; }
  static bool MultiTouchEnabled() { return multiTouch_; }
  static void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }
  static glm::vec3 Acceleration() { return acceleration_; }
  static bool BackPressed() { return backPressed_; }
  static glm::vec2 ScreenSize() { return screen_; }
  static void SetScreenSize(glm::vec2 s) { screen_ = s; }

  // Feeding side (window or script). Events arrive between frames and are applied at BeginFrame.
  static void FingerDown(int id, glm::vec2 pos);
  static void FingerMove(int id, glm::vec2 pos);
  static void FingerUp(int id);
  static void PressBack() { backQueued_ = true; }
  static void SetAcceleration(glm::vec3 a) { acceleration_ = a; }
  static void BeginFrame();
  static void Reset();

 private:
  struct Pending {
    enum Kind { Down, Move, Up } kind;
    int id;
    glm::vec2 pos;
  };
  static inline std::vector<Touch> touches_;
  static inline std::vector<Pending> pending_;
  static inline bool multiTouch_ = true;
  static inline bool backPressed_ = false;
  static inline bool backQueued_ = false;
  static inline glm::vec3 acceleration_{0.f, -1.f, 0.f};
  static inline glm::vec2 screen_{1080.f, 1920.f};
};

// The touch facility the game listens to: a finger going down and the frame's drag.
class TouchInput {
 public:
  static constexpr glm::vec2 kReferenceScreen{1080.f, 1920.f};
  // finger id, screen position
  static inline Event<int, glm::vec2> OnFingerDown;
  // this frame's movement of the fingers, in pixels of the 1080 x 1920 reference screen
  static inline Event<glm::vec2> OnDrag;
  static inline Event<int, glm::vec2> OnFingerUp;
  static void Dispatch();  // engine: once a frame after Input::BeginFrame

  // While captured, none of the events above is raised: a full-screen layer (a simulated advert)
  // takes every touch through the interface alone. A finger that was down at any moment of the
  // capture stays silent until it lifts, so a swipe begun on the layer never steers the game.
  static void SetCaptured(bool captured) { captured_ = captured; }
  static bool Captured() { return captured_; }
  static void Reset();  // tests and Input::Reset: no capture, no silenced finger

 private:
  static inline bool captured_ = false;
  static inline std::vector<int> silenced_;
};

}  // namespace engine
