/*
 * Turns browser callbacks into input and window events for the engine, and gives it a WebGL 2
 * canvas to draw on. Create sizes the canvas, makes the context and registers the callbacks. From
 * then on they append to one shared queue, while back steps are counted on the page's side.
 * PollEvents collects those steps, checks the canvas size, takes the whole queue and hands each
 * entry to Input or raises the window's own events. Positions stay in CSS pixels until then, so
 * they are scaled with the canvas size at the time of handling.
 */
#include "engine/platform/window.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"

// The browser's page as the window: a WebGL 2 canvas, touch and mouse from the html5 callbacks,
// the page's visibility as minimising, the history's back step as the back key. The callbacks
// only queue; PollEvents applies the queue once a frame, as the desktop drains SDL's.
namespace engine {
namespace {
// A CSS selector: the canvas is found by its id, "canvas", in every call that takes it.
constexpr const char* kCanvas = "#canvas";
// Finger 0 belongs to the mouse; touches are numbered from 1, so the two cannot be mixed up.
constexpr int kMouseFinger = 0;
constexpr float kStandardGravity = 9.80665f;

// One queued callback. finger and css have meaning for Down, Move and Up, accel for Motion; the
// other kinds carry nothing else. The brace initialisers below rely on the order kind, finger,
// css.
struct WebEvent {
  enum Kind { Down, Move, Up, Hidden, Shown, Focus, Blur, Resize, Back, Motion } kind;
  int finger = 0;
  glm::vec2 css{0.f};  // CSS pixels from the canvas's top-left corner
  glm::vec3 accel{0.f};
};

// Filled by the callbacks and emptied by PollEvents, in order of arrival.
std::vector<WebEvent>& Queue() {
  static std::vector<WebEvent> q;
  return q;
}

// The context and the mouse state sit at file scope because the callbacks are free functions with
// no window passed to them. Two windows at once would share them.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE g_gl = 0;
bool g_mouseDown = false;

// Both sides are at least 1, since a hidden or collapsed canvas measures 0 and the position
// scaling divides by this size.
glm::vec2 CssSize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  return {static_cast<float>(std::max(1.0, w)), static_cast<float>(std::max(1.0, h))};
}

// The page may cap the pixel ratio (a slow device, or a test in a software renderer).
EM_JS(double, PageMaxPixelRatio, (), { return Module.maxPixelRatio || 4; });

// The drawing buffer follows the canvas's CSS box times the device pixel ratio, so text stays sharp.
glm::ivec2 FitCanvas() {
  // Rounds to the nearest pixel: a box 411.4 wide at ratio 2.625 gives 1079.9, so 1080. The page's
  // cap is raised to at least 1 because std::clamp needs its lower bound not to exceed the upper
  // one.
  const glm::vec2 css = CssSize();
  const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, std::max(1.0, PageMaxPixelRatio()));
  const int w = std::max(1, static_cast<int>(css.x * ratio + 0.5));
  const int h = std::max(1, static_cast<int>(css.y * ratio + 0.5));
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
  // Setting a canvas's size clears it, even to the same size, so it is touched only on a real
  // change.
  if (cw != w || ch != h) emscripten_set_canvas_element_size(kCanvas, w, h);
  return {w, h};
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list holds the fingers that are merely resting as well; without this test each of them
    // would be queued again whenever another finger moves.
    if (!t.isChanged) continue;
    // Identifiers may start at 0, so adding 1 keeps them clear of the mouse's finger. The kind
    // starts as Move and is replaced for a start, an end or a cancel; a cancelled touch counts as
    // lifted, so no finger stays down.
    WebEvent ev{WebEvent::Move, static_cast<int>(t.identifier) + 1, {static_cast<float>(t.targetX), static_cast<float>(t.targetY)}};
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) ev.kind = WebEvent::Down;
    if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) ev.kind = WebEvent::Up;
    Queue().push_back(ev);
  }
  return EM_TRUE;  // no emulated mouse events, no scrolling, no zoom
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  // Other buttons are left to the browser. Moves pass whatever their button field says, because it
  // describes a press, not a move.
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  const glm::vec2 p(static_cast<float>(e->targetX), static_cast<float>(e->targetY));
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    g_mouseDown = true;
    Queue().push_back({WebEvent::Down, kMouseFinger, p});
  } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    // Hovering is not a touch: moves count only between a press and its release.
    if (g_mouseDown) Queue().push_back({WebEvent::Move, kMouseFinger, p});
  } else if (g_mouseDown) {
    // Reached only when a press on the canvas came first, so a click that began elsewhere on the
    // page produces no stray Up.
    g_mouseDown = false;
    Queue().push_back({WebEvent::Up, kMouseFinger, p});
  }
  return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  Queue().push_back({e->hidden ? WebEvent::Hidden : WebEvent::Shown});
  return EM_FALSE;
}

EM_BOOL OnFocusEvent(int type, const EmscriptenFocusEvent*, void*) {
  Queue().push_back({type == EMSCRIPTEN_EVENT_BLUR ? WebEvent::Blur : WebEvent::Focus});
  return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  Queue().push_back({WebEvent::Resize});
  return EM_FALSE;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
  // Holding the key down gives a single Back, and other keys keep their browser behaviour.
  if (e->repeat || std::string(e->key) != "Escape") return EM_FALSE;
  Queue().push_back({WebEvent::Back});
  return EM_TRUE;
}

EM_BOOL OnMotion(int, const EmscriptenDeviceMotionEvent* e, void*) {
  // Some devices report acceleration without gravity only; tilt cannot be read from that, so the
  // event is dropped.
  if (!(e->supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY)) return EM_FALSE;
  WebEvent ev{WebEvent::Motion};
  // The browser reports m/s^2 with gravity pointing up; the game reads g, resting device y down.
  ev.accel = glm::vec3(static_cast<float>(e->accelerationIncludingGravityX), static_cast<float>(e->accelerationIncludingGravityY),
                       static_cast<float>(e->accelerationIncludingGravityZ)) /
             -kStandardGravity;
  Queue().push_back(ev);
  return EM_FALSE;
}

// The back gesture leaves the page unless the history holds a step of ours to pop: keep one there.
EM_JS(void, InstallBackStep, (), {
  Module.backSteps = 0;
  history.pushState({bulkrun : 1}, "");
  window.addEventListener("popstate", function() {
    // By now the browser has used up our history entry, so the step is counted and a new entry
    // pushed at once for the next gesture.
    Module.backSteps++;
    history.pushState({bulkrun : 1}, "");
  });
});
// Reads and resets the count together, so each step is delivered once; several steps between two
// frames all arrive.
EM_JS(int, TakeBackSteps, (), {
  var n = Module.backSteps | 0;
  Module.backSteps = 0;
  return n;
});
// The browser refuses (and complains) before the player has touched the page.
EM_JS(void, Vibrate, (int ms), {
  if (navigator.vibrate && (!navigator.userActivation || navigator.userActivation.hasBeenActive)) navigator.vibrate(ms);
});
}  // namespace

// Returns nullptr when no context can be made, before any callback is registered. Of config only
// the title is used, as the page decides the canvas's size.
std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.alpha = EM_FALSE;
  // The drawing buffer gets its real size before the context is created on it.
  FitCanvas();
  g_gl = emscripten_webgl_create_context(kCanvas, &attrs);
  // Emscripten reports failure as a handle of zero or below, and the number goes into the log.
  if (g_gl <= 0) {
    Log::Error("Window: this browser gives no WebGL 2 context (" + std::to_string(static_cast<long>(g_gl)) +
               "); turn on hardware acceleration or try another browser");
    return nullptr;
  }
  emscripten_webgl_make_context_current(g_gl);
  emscripten_set_window_title(config.title.c_str());

  std::unique_ptr<Window> w(new Window());
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
  // Moves and releases are heard on the whole document, so a drag that leaves the canvas goes on
  // and its release is not missed. Presses must start on the canvas.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnMouse);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocusEvent);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocusEvent);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnKeyDown);
  emscripten_set_devicemotion_callback(nullptr, EM_FALSE, OnMotion);
  InstallBackStep();
  // Input knows the size before the first frame; nobody can have subscribed to OnResized yet, so
  // it is not raised.
  Input::SetScreenSize(glm::vec2(w->DrawableSize()));
  return w;
}

Window::~Window() {
  // Callbacks go first, so nothing is queued for a window that is being torn down.
  emscripten_html5_remove_all_event_listeners();
  if (g_gl > 0) emscripten_webgl_destroy_context(g_gl);
  g_gl = 0;
}

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  return {std::max(1, w), std::max(1, h)};
}

glm::ivec2 Window::LogicalSize() const { return glm::ivec2(CssSize()); }

glm::vec2 Window::MouseToPixels(int x, int y) const {
  const glm::vec2 scale = glm::vec2(DrawableSize()) / CssSize();
  const float h = static_cast<float>(DrawableSize().y);
  return {static_cast<float>(x) * scale.x, h - static_cast<float>(y) * scale.y};
}

int Window::FingerIndex(std::int64_t id) { return static_cast<int>(id); }

void Window::UpdateTilt() {}

void Window::PollEvents() {
  // Back steps join the same queue, behind whatever the callbacks have already put there.
  for (int n = TakeBackSteps(); n > 0; --n) Queue().push_back({WebEvent::Back});
  // The canvas's box follows the page (rotation, browser bars) without always raising resize.
  if (FitCanvas() != glm::ivec2(Input::ScreenSize())) Queue().push_back({WebEvent::Resize});
  std::vector<WebEvent> events;
  // The queue is emptied before any handler runs: an event queued by a handler waits for the next
  // call and cannot disturb this loop.
  events.swap(Queue());
  for (const WebEvent& e : events) {
    switch (e.kind) {
      case WebEvent::Down:
      case WebEvent::Move:
      case WebEvent::Up: {
        const glm::vec2 d(DrawableSize());
        const glm::vec2 scale = d / CssSize();
        // Scales to drawable pixels and flips y, as the engine counts from the bottom. On a 400 by
        // 800 CSS box with an 800 by 1600 buffer, a touch at (100, 200) becomes (200, 1200).
        // Positions outside the canvas land on its edge.
        const glm::vec2 p(std::clamp(e.css.x * scale.x, 0.f, d.x), std::clamp(d.y - e.css.y * scale.y, 0.f, d.y));
        if (e.kind == WebEvent::Down) {
          Input::FingerDown(e.finger, p);
        } else {
          // A release first moves the finger to where it was lifted, since FingerUp takes no
          // position.
          Input::FingerMove(e.finger, p);
          if (e.kind == WebEvent::Up) Input::FingerUp(e.finger);
        }
        break;
      }
      case WebEvent::Hidden:
        // OnMinimized is raised on a change only, so a repeated Hidden or Shown does nothing.
        if (!minimized_) {
          minimized_ = true;
          OnMinimized.Raise(true);
        }
        break;
      case WebEvent::Shown:
        if (minimized_) {
          minimized_ = false;
          OnMinimized.Raise(false);
        }
        break;
      case WebEvent::Focus:
      case WebEvent::Blur:
        focused_ = e.kind == WebEvent::Focus;
        OnFocus.Raise(focused_);
        break;
      case WebEvent::Resize: {
        // Measured again rather than carried in the event, so several queued resizes all report
        // the current size. Input is told first, so OnResized handlers already find the new screen
        // size there.
        const glm::ivec2 d = FitCanvas();
        Input::SetScreenSize(glm::vec2(d));
        OnResized.Raise(d);
        break;
      }
      case WebEvent::Back:
        Input::PressBack();
        break;
      case WebEvent::Motion:
        Input::SetAcceleration(e.accel);
        break;
    }
  }
}

// The browser runs the callbacks once control returns to it, so sleeping here would hold back the
// very events being waited for. The timeout is therefore ignored.
void Window::WaitEvents(int) { PollEvents(); }

void Window::Swap() {}  // the browser shows the frame when the animation frame callback returns

void Window::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  if (fullscreen_) {
    emscripten_request_fullscreen(kCanvas, EM_FALSE);
  } else {
    emscripten_exit_fullscreen();
  }
}

bool Window::Rumble(float low, float high, int milliseconds) {
  // The web's vibration call has no strength, so low and high only decide whether to vibrate at
  // all. A true result means the request was passed on, not that the device shook.
  if (std::max(low, high) <= 0.f || milliseconds <= 0) return false;
  Vibrate(milliseconds);
  return true;
}

std::string Window::UserDataPath() { return "/save/"; }

}  // namespace engine
