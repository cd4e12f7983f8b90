#pragma once
// The boot scene's controller: follows the publisher SDK's start-up (and, in a window, the work
// made ahead for the first scene) on a bar, then loads "Main".
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "game/core/base_behaviour.h"

namespace game {

class LoadingScreen : public BaseBehaviour {
 public:
  // The object carrying the analytics settings; it survives scene loads.
  engine::GameObject* anlaytics = nullptr;
  // The filled image of the progress bar; the boot works without one.
  engine::ObjectRef<engine::ui::Image> loading;
  // Share done, 0..1, of what the next scene's first frames need made ahead; none: nothing to wait for.
  std::function<float()> warmUp;
  // Whether the next scene waits for that work too. A headless run does not: its frames are the
  // same whatever the machine's speed, and what is not made ahead is made when asked for.
  bool waitForWarmUp = false;
  // What the bar was last set to, 0..1.
  float Fill() const { return fill_; }

  void Start() override;  // every component of the boot scene has woken

  // Every message the engine logs: errors and exceptions become the design event "Exception".
  static void TrackExceptionEvent(const std::string& message, const std::string& stackTrace, engine::LogType logType);

  // Whole seconds since 1970-01-01 UTC from 100 ns ticks counted from 0001-01-01.
  static std::int64_t SecondsSinceEpoch(std::int64_t ticks);
  static std::int64_t NowTicks();

  // The scene loaded once the SDK is ready.
  static constexpr const char* kNextScene = "Main";

 private:
  engine::Routine Loading();
  void SetFill(float value);
  bool Ready() const;
  float Progress() const;
  void StoreLoginTime();

  engine::RoutineHandle loadingRoutine_;
  float fill_ = 0.f;
};

}  // namespace game
