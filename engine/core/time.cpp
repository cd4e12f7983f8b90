#include "engine/core/time.h"

namespace engine {

void Time::BeginFrame(float unscaledDt) {
  if (!(unscaledDt >= 0.f)) unscaledDt = 0.f;
  // A long stall (debugger, minimised window) must not turn into one giant step.
  if (unscaledDt > 0.25f) unscaledDt = 0.25f;
  unscaledDeltaTime_ = unscaledDt;
  deltaTime_ = unscaledDt * timeScale_;
  gameTime_ += deltaTime_;
  realTime_ += unscaledDt;
  ++frameCount_;
}

void Time::Reset() {
  deltaTime_ = unscaledDeltaTime_ = 0.f;
  fixedDeltaTime_ = 0.02f;
  timeScale_ = 1.f;
  gameTime_ = realTime_ = 0.0;
  frameCount_ = 0;
  targetFrameRate_ = 60;
  inFixed_ = false;
}

}  // namespace engine
