#pragma once
// The frame clock. Read once per frame by the engine; everything else reads these values.
#include <cstdint>

namespace engine {

class Time {
 public:
  // Game time advanced this frame (scaled); inside FixedUpdate this is the fixed step.
  static float DeltaTime() { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
  static float UnscaledDeltaTime() { return unscaledDeltaTime_; }
  static float FixedDeltaTime() { return fixedDeltaTime_; }
  static void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0.f ? dt : 0.02f; }
  static float TimeScale() { return timeScale_; }
  // 0 stalls game time (and with it physics, game routines and game-time tweens); real time runs on.
  static void SetTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
  static double GameTime() { return gameTime_; }
  static double RealTime() { return realTime_; }
  static float time() { return static_cast<float>(gameTime_); }
  static float realtimeSinceStartup() { return static_cast<float>(realTime_); }
  static std::int64_t FrameCount() { return frameCount_; }
  static int TargetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  static bool InFixedStep() { return inFixed_; }

  // Engine only.
  static void BeginFrame(float unscaledDt);
  static void SetInFixedStep(bool v) { inFixed_ = v; }
  static void Reset();

 private:
  static inline float deltaTime_ = 0.f;
  static inline float unscaledDeltaTime_ = 0.f;
  static inline float fixedDeltaTime_ = 0.02f;
  static inline float timeScale_ = 1.f;
  static inline double gameTime_ = 0.0;
  static inline double realTime_ = 0.0;
  static inline std::int64_t frameCount_ = 0;
  static inline int targetFrameRate_ = 60;
  static inline bool inFixed_ = false;
};

}  // namespace engine
