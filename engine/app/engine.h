#pragma once
// The frame loop shared by the window and the headless runner. Order of one frame:
//   input -> fixed steps (FixedUpdate, physics, contact callbacks; zero or more) -> Update ->
//   routines (next frame, timed, conditions) -> tweens -> LateUpdate -> render ->
//   end-of-frame routines -> deferred destroys -> scene loads -> end-of-frame services
#include <functional>
#include <vector>

namespace engine {

enum class FramePhase {
  Input,       // after the input model took the frame's events
  Physics,     // once per fixed step, after FixedUpdate
  Tweens,      // after Update and routines
  Render,      // after LateUpdate
  EndOfFrame,  // after destroys and scene loads (prefs commit, trace flush)
  Shutdown,    // once, when the engine stops
};

class Engine {
 public:
  static Engine& Instance();
  using Hook = std::function<void()>;

  // Hooks of a phase run in ascending order, then in registration order.
  int AddHook(FramePhase phase, Hook fn, int order = 0);
  void RemoveHook(int id);

  void Frame(float unscaledDt);
  void Shutdown();

  void Quit(int exitCode = 0) {
    quitRequested_ = true;
    exitCode_ = exitCode;
  }
  bool QuitRequested() const { return quitRequested_; }
  int ExitCode() const { return exitCode_; }
  // The cap on fixed steps a frame runs; the rest of a long frame is dropped.
  int maxFixedStepsPerFrame = 8;

  // Tests: forget every object, routine and clock value (hooks stay: systems register them once).
  void ResetForTests();

 private:
  void RunHooks(FramePhase phase);
  struct HookEntry {
    int id;
    FramePhase phase;
    int order;
    Hook fn;
  };
  std::vector<HookEntry> hooks_;
  int nextHookId_ = 1;
  double fixedAccumulator_ = 0.0;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  bool shutDown_ = false;
};

}  // namespace engine
