#pragma once
// The desktop window: SDL2 with an OpenGL ES 3 context, feeding the engine's input model.
// Mouse (left button) or touch screen is the finger, Escape and the Android back key are back,
// the accelerometer comes from SDL's sensors or, on a desktop, the arrow keys tilt.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/event.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

// The part of a drawable the game uses: all of it when the drawable is at most as wide as
// maxAspect (width / height), else a centred column of that shape with bars either side. 0 keeps
// the whole drawable. Pure, so layouts can be checked without a window.
struct GameViewport {
  glm::ivec2 offset{0};  // from the drawable's bottom-left, pixels
  glm::ivec2 size{1};
  static GameViewport Fit(glm::ivec2 drawable, float maxAspect);
};

struct WindowConfig {
  std::string title = "Bulk Run";
  int width = 540, height = 960;  // logical size; the drawable may be larger on HiDPI screens
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  // tests and benchmarks
  // A portrait game letterboxes a landscape or very wide window rather than stretch its layout.
  float maxAspect = 9.f / 16.f;
};

enum class WindowKey { F3, F4, F11, F12 };

class Window {
 public:
  // nullptr (and a logged reason) when SDL or the GLES 3 context cannot start.
  static std::unique_ptr<Window> Create(const WindowConfig& config);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drains SDL's queue into Input and the window's own state; call once per frame.
  void PollEvents();
  // Sleeps until an event arrives (or timeoutMs), then drains the queue. For paused loops.
  void WaitEvents(int timeoutMs);
  void Swap();
  void ToggleFullscreen();

  bool CloseRequested() const { return closeRequested_; }
  bool Minimized() const { return minimized_; }
  bool Focused() const { return focused_; }
  glm::ivec2 DrawableSize() const;
  glm::ivec2 LogicalSize() const;
  // Where the game draws and reads touches; Input's screen size is its size.
  const GameViewport& Viewport() const { return viewport_; }

  // Rumble on the first game controller, if one is plugged in. Strengths 0..1.
  bool Rumble(float low, float high, int milliseconds);

  Event<WindowKey> OnKey;
  Event<bool> OnMinimized;      // true: went to the background
  Event<bool> OnFocus;          // false: lost focus
  Event<glm::ivec2> OnResized;  // drawable pixels; Viewport() already follows

  // Per-user folder for saves, logs and screenshots (created on first call; ends with '/').
  static std::string UserDataPath();

 private:
  Window() = default;
  void Handle(const SDL_Event& e);
  int FingerIndex(std::int64_t sdlFinger);
  glm::vec2 MouseToPixels(int x, int y) const;
  void UpdateTilt();
  // Reads the drawable again and, when it or the viewport changed, tells Input and OnResized.
  void RefreshSize(bool force);

  SDL_Window* window_ = nullptr;
  void* gl_ = nullptr;
  void* controller_ = nullptr;
  void* sensor_ = nullptr;
  bool closeRequested_ = false;
  bool minimized_ = false;
  bool focused_ = true;
  bool mouseDown_ = false;
  bool fullscreen_ = false;
  float maxAspect_ = 9.f / 16.f;
  glm::ivec2 drawable_{0};
  GameViewport viewport_;
  int tiltKeys_ = 0;  // bit 0 left, bit 1 right
  std::unordered_map<std::int64_t, int> fingers_;
  int nextFinger_ = 1;
};

}  // namespace engine
