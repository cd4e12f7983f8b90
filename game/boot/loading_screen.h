#pragma once
// The boot scene's controller: follows the publisher SDK's start-up on a bar, then loads "Main".
#include <cstdint>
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
  void StoreLoginTime();

  engine::RoutineHandle loadingRoutine_;
  float fill_ = 0.f;
};

}  // namespace game
