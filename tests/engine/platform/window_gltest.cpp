/*
 * Feeds hand-made SDL events to a hidden window and checks what Input and the window's own
 * callbacks report. Mouse, Finger and Key fill in one event and hand it to Push, which only queues
 * it. Nothing shows until Pump polls the window and then begins an Input frame, in that order, so
 * each Pump stands for one frame of the game. Subscribers are called from PollEvents itself, which
 * is why the last checks poll without beginning a frame.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// SDL events pushed by hand stand in for a mouse, a touch screen and the keyboard.
class WindowTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The final 0 keeps a driver that the environment already names, so a run can choose another
    // one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window = Window::Create({.title = "input", .width = 270, .height = 480, .vsync = false, .hidden = true});
    ASSERT_NE(window, nullptr);
    window->PollEvents();  // whatever SDL queued at start-up
    Input::Reset();
    size = glm::vec2(window->DrawableSize());
    // Drawable pixels per logical unit. A 540x960 drawable for a 270x480 window gives 2, and a
    // mouse x of 10 is then expected at pixel 20.
    scale = size / glm::vec2(window->LogicalSize());
  }
  void TearDown() override {
    window.reset();
    EngineTest::TearDown();
  }
  void Push(SDL_Event e) { SDL_PushEvent(&e); }
  void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // Motion and button data are different members of the event union, so the type decides which
    // one is filled.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    Push(e);
  }
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  void Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    Push(e);
  }
  void Pump() {
    window->PollEvents();
    Input::BeginFrame();
  }
  std::unique_ptr<Window> window;
  glm::vec2 size{0.f}, scale{1.f};
};

TEST_F(WindowTest, MouseIsOneFingerWithTheOriginBottomLeft) {
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  Pump();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_NEAR(Input::GetTouch(0).position.x, 10.f * scale.x, 0.01f);
  // SDL counts y down from the top. With a height of 480 and a scale of 1, a y of 20 becomes 460.
  EXPECT_NEAR(Input::GetTouch(0).position.y, size.y - 20.f * scale.y, 0.01f);
  Mouse(SDL_MOUSEMOTION, 30, 20);
  Pump();
  EXPECT_NEAR(Input::GetTouch(0).deltaPosition.x, 20.f * scale.x, 0.01f);
  Mouse(SDL_MOUSEBUTTONUP, 30, 20);
  Pump();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // The Ended touch is reported for one frame; the next one drops it.
  Pump();
  EXPECT_EQ(Input::TouchCount(), 0);
  Mouse(SDL_MOUSEMOTION, 50, 50);  // moving with the button up is not a touch
  Pump();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(WindowTest, TouchArrivesOnceAndInPixels) {
  Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
  // 135 of 270 and 120 of 480 are the finger's 0.5 and 0.25, and the touch id in the which field
  // marks the copy.
  Mouse(SDL_MOUSEBUTTONDOWN, 135, 120, SDL_TOUCH_MOUSEID);  // the same touch, synthesised as a mouse
  Pump();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_NEAR(Input::GetTouch(0).position.x, 0.5f * size.x, 0.01f);
  EXPECT_NEAR(Input::GetTouch(0).position.y, 0.75f * size.y, 0.01f);
  Finger(SDL_FINGERDOWN, 78, 1.4f, -0.2f);  // unclamped by SDL; clamped here
  Pump();
  ASSERT_EQ(Input::TouchCount(), 2);
  // 1.4 clamps to 1, the right edge. -0.2 clamps to 0, the top, which the flipped y axis puts at
  // size.y.
  EXPECT_NEAR(Input::GetTouch(1).position.x, size.x, 0.01f);
  EXPECT_NEAR(Input::GetTouch(1).position.y, size.y, 0.01f);
  EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);
}

TEST_F(WindowTest, BackKeysTiltAndBackground) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  Pump();
  EXPECT_TRUE(Input::BackPressed());
  // A back press lasts a single frame, even though no key-up was sent.
  Pump();
  EXPECT_FALSE(Input::BackPressed());
  Key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK);
  Pump();
  EXPECT_TRUE(Input::BackPressed());

  Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  Pump();
  EXPECT_LT(Input::Acceleration().x, 0.f);
  Key(SDL_KEYUP, SDL_SCANCODE_LEFT);
  Pump();
  EXPECT_EQ(Input::Acceleration().x, 0.f);

  std::vector<bool> background;
  auto sub = window->OnMinimized.Subscribe([&](bool down) { background.push_back(down); });
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  Push(e);
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;  // twice: reported once
  Push(e);
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  Push(e);
  window->PollEvents();
  EXPECT_EQ(background, (std::vector<bool>{true, false}));
  EXPECT_FALSE(window->Minimized());

  std::vector<WindowKey> keys;
  auto keySub = window->OnKey.Subscribe([&](WindowKey k) { keys.push_back(k); });
  Key(SDL_KEYDOWN, SDL_SCANCODE_F3);
  Key(SDL_KEYDOWN, SDL_SCANCODE_F12);
  window->PollEvents();
  EXPECT_EQ(keys, (std::vector<WindowKey>{WindowKey::F3, WindowKey::F12}));
}

}  // namespace
}  // namespace engine
