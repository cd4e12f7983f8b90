/*
 * Opens an SDL2 window with an OpenGL ES 3 context and translates SDL events into the engine's
 * input and window events. Create sets hints and attributes, builds window and context, then opens
 * a controller and an accelerometer if present. Each frame PollEvents passes every pending event
 * to Handle, then compares the drawable's size with the stored one. RefreshSize keeps the stored
 * size, the game's viewport and Input's screen size in step, and both mouse and touch positions
 * are mapped into that viewport, with y counted from the bottom.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {
namespace {
constexpr float kStandardGravity = 9.80665f;
// Finger 0 is the mouse; FingerIndex hands out numbers from 1 for touches.
constexpr int kMouseFinger = 0;
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
  // One touch must not also arrive as a mouse click (or the other way round).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Android's back button then arrives as the AC_BACK key, which Handle turns into PressBack,
  // instead of leaving the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Asks SDL for a real OpenGL ES library rather than the desktop driver's ES profile. Like the
  // other hints it is set before video starts.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Window: SDL video did not start (") + SDL_GetError() +
               "); set SDL_VIDEODRIVER=offscreen to run without a display, or use --headless");
    return nullptr;
  }
  // These attributes must be set before SDL_CreateWindow, because the window's pixel format is
  // chosen from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  std::unique_ptr<Window> w(new Window());
  w->fullscreen_ = config.fullscreen;
  // Sizes below 64, zero and negative ones included, are raised to 64.
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(64, config.width), std::max(64, config.height), flags);
  if (!w->window_) {
    Log::Error(std::string("Window: cannot create the window (") + SDL_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  w->gl_ = SDL_GL_CreateContext(w->window_);
  if (!w->gl_) {
    Log::Error(std::string("Window: no OpenGL ES 3.0 context (") + SDL_GetError() +
               "); install Mesa's EGL/GLES drivers (libegl-mesa0, libgles2)");
    SDL_DestroyWindow(w->window_);
    // Cleared because the destructor runs when w goes out of scope here and would destroy the
    // window a second time.
    w->window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->gl_);
  if (config.vsync && SDL_GL_SetSwapInterval(1) != 0)
    Log::Info("Window: vsync unavailable; frames are paced by the timer");
  // Set explicitly, since the driver's default may be to wait for the display.
  if (!config.vsync) SDL_GL_SetSwapInterval(0);

  // Optional devices: a missing controller or sensor is normal on a desktop.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    // The first controller that opens is kept; one that fails to open does not stop the search.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i)) {
        w->controller_ = SDL_GameControllerOpen(i);
        if (w->controller_) break;
      }
  }
  // Once an accelerometer is open, the arrow keys no longer tilt: UpdateTilt leaves the
  // acceleration to the sensor.
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
        w->sensor_ = SDL_SensorOpen(i);
        if (w->sensor_) break;
      }
  }
  // Must be stored before RefreshSize, which fits the viewport with it. The forced call gives
  // Input its first screen size.
  w->maxAspect_ = config.maxAspect;
  w->RefreshSize(true);
  return w;
}

Window::~Window() {
  // Devices and context are released before the subsystems they belong to, and the context before
  // its window.
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {std::max(1, w), std::max(1, h)};
}

// Never below 1 on either side, as MouseToPixels divides by it.
glm::ivec2 Window::LogicalSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {std::max(1, w), std::max(1, h)};
}

// Cuts the width only; the height is kept whole. A 1920 by 1080 drawable at 9/16 has aspect 1.78,
// above 0.5625, so the width becomes 607.5 rounded to 608 and the offset (1920 - 608) / 2 = 656. A
// 540 by 960 drawable sits exactly at the limit and is used whole.
GameViewport GameViewport::Fit(glm::ivec2 drawable, float maxAspect) {
  GameViewport v;
  // A zero or negative side becomes 1, so the division below is defined.
  drawable = glm::max(drawable, glm::ivec2(1));
  v.size = drawable;
  // Written as a negation so that NaN, like zero and negative limits, also keeps the whole
  // drawable.
  if (!(maxAspect > 0.f)) return v;
  const float aspect = static_cast<float>(drawable.x) / static_cast<float>(drawable.y);
  if (aspect <= maxAspect) return v;
  v.size.x = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawable.y) * maxAspect)));
  v.offset.x = (drawable.x - v.size.x) / 2;
  return v;
}

// Does nothing when the size is unchanged, so it can be called every frame. The stored size,
// viewport and Input are updated before OnResized is raised, so a handler sees the new layout, and
// one that calls back into here finds nothing left to do.
void Window::RefreshSize(bool force) {
  const glm::ivec2 d = DrawableSize();
  if (!force && d == drawable_) return;
  drawable_ = d;
  viewport_ = GameViewport::Fit(d, maxAspect_);
  Input::SetScreenSize(glm::vec2(viewport_.size));
  OnResized.Raise(d);
}

// Window coordinates are logical units from the top-left, so they are scaled, flipped and shifted.
// With a 960 by 540 window on a 1920 by 1080 drawable, the centre (480, 270) becomes (960, 540);
// less the offset 656 that is (304, 540), the middle of the 608-wide viewport.
glm::vec2 Window::MouseToPixels(int x, int y) const {
  const glm::vec2 scale = glm::vec2(DrawableSize()) / glm::vec2(LogicalSize());
  const float h = static_cast<float>(DrawableSize().y);
  // Bottom-left pixels of the game's viewport; a press on a bar lands on the nearest edge.
  const glm::vec2 p{static_cast<float>(x) * scale.x, h - static_cast<float>(y) * scale.y};
  return glm::clamp(p - glm::vec2(viewport_.offset), glm::vec2(0.f), glm::vec2(viewport_.size));
}

// Gives SDL's 64-bit finger ids small numbers that stay the same for as long as the finger is
// down. Lifting it erases the entry, so the next press gets a new number even if SDL reuses the
// id.
int Window::FingerIndex(std::int64_t sdlFinger) {
  auto it = fingers_.find(sdlFinger);
  if (it != fingers_.end()) return it->second;
  return fingers_[sdlFinger] = nextFinger_++;
}

void Window::UpdateTilt() {
  if (sensor_) return;
  // Left alone gives x -0.5, right alone 0.5, and both cancel to 0. The y of -1 is a device held
  // upright at rest.
  const float x = (tiltKeys_ & 1 ? -0.5f : 0.f) + (tiltKeys_ & 2 ? 0.5f : 0.f);
  Input::SetAcceleration({x, -1.f, 0.f});
}

void Window::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    // The app's background events and the window's minimise events share minimized_, so a system
    // that sends both raises OnMinimized once.
    case SDL_APP_WILLENTERBACKGROUND:
      if (!minimized_) {
        minimized_ = true;
        OnMinimized.Raise(true);
      }
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (minimized_) {
        minimized_ = false;
        OnMinimized.Raise(false);
      }
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        // Only sets the flag, as SDL_QUIT does, so receiving both for one close makes no
        // difference.
        case SDL_WINDOWEVENT_CLOSE:
          closeRequested_ = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          if (!minimized_) {
            minimized_ = true;
            OnMinimized.Raise(true);
          }
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (minimized_) {
            minimized_ = false;
            OnMinimized.Raise(false);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          OnFocus.Raise(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          OnFocus.Raise(true);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          RefreshSize(false);
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Skips mouse events that SDL makes up from touches; the finger events below already report
      // those.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      Input::FingerDown(kMouseFinger, MouseToPixels(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      Input::FingerMove(kMouseFinger, MouseToPixels(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      // A release counts only after a press was seen here, so each FingerUp has its FingerDown.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      Input::FingerMove(kMouseFinger, MouseToPixels(e.button.x, e.button.y));
      Input::FingerUp(kMouseFinger);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Normalised and unclamped, top-left origin.
      const glm::vec2 d(DrawableSize());
      // On a 1000 by 2000 drawable a touch at (0.25, 0.1) becomes (250, 1800). The next line moves
      // it into the viewport, and a touch on a bar lands on the nearest edge.
      const glm::vec2 raw(std::clamp(e.tfinger.x, 0.f, 1.f) * d.x, (1.f - std::clamp(e.tfinger.y, 0.f, 1.f)) * d.y);
      const glm::vec2 p = glm::clamp(raw - glm::vec2(viewport_.offset), glm::vec2(0.f), glm::vec2(viewport_.size));
      const int id = FingerIndex(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        Input::FingerDown(id, p);
      } else if (e.type == SDL_FINGERMOTION) {
        Input::FingerMove(id, p);
      } else {
        // The last position is sent before the release, because FingerUp takes none.
        Input::FingerMove(id, p);
        Input::FingerUp(id);
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN:
      // A held key acts once; the tilt keys need no repeats, as their bits stay set until the key
      // is released.
      if (e.key.repeat) break;
      switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
          Input::PressBack();
          break;
        case SDL_SCANCODE_LEFT:
          tiltKeys_ |= 1;
          UpdateTilt();
          break;
        case SDL_SCANCODE_RIGHT:
          tiltKeys_ |= 2;
          UpdateTilt();
          break;
        case SDL_SCANCODE_F3:
          OnKey.Raise(WindowKey::F3);
          break;
        case SDL_SCANCODE_F4:
          OnKey.Raise(WindowKey::F4);
          break;
        case SDL_SCANCODE_F11:
          OnKey.Raise(WindowKey::F11);
          break;
        case SDL_SCANCODE_F12:
          OnKey.Raise(WindowKey::F12);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYUP:
      if (e.key.keysym.scancode == SDL_SCANCODE_LEFT) tiltKeys_ &= ~1;
      if (e.key.keysym.scancode == SDL_SCANCODE_RIGHT) tiltKeys_ &= ~2;
      // Runs for every released key, which does no harm: the tilt is worked out afresh from the
      // bits.
      UpdateTilt();
      break;
    case SDL_SENSORUPDATE: {
      // Phones report m/s^2; the game reads g, with the device at rest pointing y down.
      const float* v = e.sensor.data;
      Input::SetAcceleration({-v[0] / kStandardGravity, -v[1] / kStandardGravity, -v[2] / kStandardGravity});
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // SDL gives a device index here but an instance id on removal, hence the different
      // comparison below. Further controllers are ignored while one is open.
      if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Only the controller in use matters; unplugging another one leaves it open.
      if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                             static_cast<SDL_GameController*>(controller_))) == e.cdevice.which) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
        controller_ = nullptr;
      }
      break;
    default:
      break;
  }
}

void Window::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  // Leaving full screen, some window managers resize the window after the event queue said so,
  // or never send the event: the drawable itself is the truth.
  RefreshSize(false);
}

void Window::WaitEvents(int timeoutMs) {
  SDL_Event e;
  // The wait takes the event off the queue, so it must be handled here; PollEvents then drains the
  // rest. After a timeout PollEvents still runs and checks the size.
  if (SDL_WaitEventTimeout(&e, timeoutMs)) Handle(e);
  PollEvents();
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Picks up a size that changes at once; a later change is caught by PollEvents.
  RefreshSize(false);
}

bool Window::Rumble(float low, float high, int milliseconds) {
  if (!controller_) return false;
  // Maps 0..1 onto SDL's 16-bit range: 0.5 gives 32767, and values outside are clamped first so
  // the cast cannot overflow.
  auto strength = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.f, 1.f) * 65535.f); };
  return SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), strength(low), strength(high),
                                  static_cast<Uint32>(std::max(0, milliseconds))) == 0;
}

std::string Window::UserDataPath() {
  // Worked out on the first call and kept, failure included. SDL returns null when it cannot
  // provide the folder; the path is then empty, which makes file names relative to the current
  // folder.
  static std::string path = [] {
    char* p = SDL_GetPrefPath("", "bulkrun");
    std::string s = p ? p : "";
    SDL_free(p);
    if (s.empty()) Log::Warning("Window: no per-user data folder; saves go to the current folder");
    return s;
  }();
  return path;
}

}  // namespace engine
