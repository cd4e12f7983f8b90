/*
 * Carries a component between its live and idle states and ties its routines to them. Enabling
 * marks it live in the World, queues Start if it has not run and then calls the hook; disabling
 * removes the mark and stops its routines before the hook. Both check liveIndex_ first, so
 * SetEnabled and the GameObject's activation may ask for the same change.
 */
#include "engine/scene/component.h"

#include <algorithm>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

Component::~Component() {
  if (liveIndex_ >= 0) World::Instance().UnmarkLive(this);
  // Routines hold their owner as a raw pointer, so they must be cut loose before the memory goes.
  RoutineScheduler::Instance().Disown(this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

bool Component::IsActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before waking, only the flag is stored; activation reads enabled_ later and runs the hook
  // then.
  if (!awakened_ || destroyed_ || !gameObject_->ActiveInHierarchy()) return;
  if (enabled) {
    RunEnable();
  } else {
    RunDisable();
  }
}

void Component::RunEnable() {
  if (liveIndex_ >= 0 || destroyed_) return;
  World::Instance().MarkLive(this);
  if (!started_) World::Instance().QueueStart(this);
  OnEnable();
}

void Component::RunDisable() {
  if (liveIndex_ < 0) return;
  World::Instance().UnmarkLive(this);
  RoutineScheduler::Instance().StopOwned(this, true);
  OnDisable();
}

RoutineHandle Component::StartRoutine(Routine routine, const char* startedBy) {
  if (!routine.Valid()) return {};
  ENGINE_CHECK_RETURN_WARN(IsActiveAndEnabled() && !destroyed_, RoutineHandle{},
                           "StartRoutine on an inactive component of " +
                               (gameObject_ ? gameObject_->Path() : std::string("?")) + "; the routine is not started");
  return RoutineScheduler::Instance().Start(this, std::move(routine), false, startedBy);
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (handle) RoutineScheduler::Instance().Stop(handle);
  handle = {};
}

void Component::StopAllRoutines() { RoutineScheduler::Instance().StopOwned(this, false); }

// Both parameters are taken by value so that they live in the coroutine frame across the wait;
// references could dangle.
Routine Component::InvokeRoutine(float delay, std::function<void()> fn) {
  co_await Seconds(delay);
  fn();
}

RoutineHandle Component::Invoke(float delay, std::function<void()> fn, const char* startedBy) {
  if (destroyed_ || !gameObject_) return {};
  // Goes past StartRoutine's active check, so a delayed call may also begin on a disabled
  // component.
  return RoutineScheduler::Instance().Start(this, InvokeRoutine(delay, std::move(fn)).Named("Invoke"), true, startedBy);
}

}  // namespace engine
