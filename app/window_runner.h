#pragma once
// The desktop run: a window with a GLES 3 context, the renderer, audio and the frame loop.
#include <functional>
#include <string>

namespace app {

struct WindowOptions {
  int width = 540, height = 960;  // portrait, logical pixels
  bool fullscreen = false;        // F11 toggles while running
  bool vsync = true;
  int targetFps = 0;           // 0: engine::Time::TargetFrameRate()
  std::string screenshotFile;  // empty: none
  float screenshotAt = 1.f;    // seconds of real time after start
  bool exitAfterScreenshot = true;
  float maxSeconds = 0.f;  // 0: until the window closes or the game quits
  bool audio = true;       // false: the silent backend
  bool hidden = false;     // no visible window (CI with the offscreen driver)
  std::string title = "Bulk Run";
  float fixedDt = 0.f;  // > 0: every frame advances the game by this much (recorded runs replay frame for frame)
  // Before each frame: the game time the frame reaches and its game step (the bot plays here).
  std::function<void(double frameTime, float dt)> beforeFrame;
};

// Runs until the window closes, the game quits or maxSeconds pass. Returns the exit code
// (the engine's, or 1 when the window or GL context could not start).
int RunWindow(const WindowOptions& o);

}  // namespace app
