/*
 * Runs the frame loop by calling the world, routines and registered hooks in a fixed order. Hooks
 * sit in one list sorted by phase, and each phase runs its own entries. Leftover game time is
 * carried between frames so that fixed steps keep a constant length.
 */
#include "engine/app/engine.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"

namespace engine {

Engine& Engine::Instance() {
  // Never destroyed: objects freed at exit would call back into a torn-down singleton.
  static Engine* e = new Engine();
  return *e;
}

int Engine::AddHook(FramePhase phase, Hook fn, int order) {
  const int id = nextHookId_++;
  hooks_.push_back({id, phase, order, std::move(fn)});
  // Stable, so hooks with equal phase and order keep their registration order.
  std::stable_sort(hooks_.begin(), hooks_.end(), [](const HookEntry& a, const HookEntry& b) {
    return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
  });
  return id;
}

void Engine::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const HookEntry& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase) {
  for (std::size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].phase == phase) hooks_[i].fn();
}

void Engine::Frame(float unscaledDt) {
  World& world = World::Instance();
  RoutineScheduler& routines = RoutineScheduler::Instance();

  Time::BeginFrame(unscaledDt);
  Input::BeginFrame();
  RunHooks(FramePhase::Input);
  TouchInput::Dispatch();
  world.RunStarts();

  fixedAccumulator_ += Time::DeltaTime();
  const double step = Time::FixedDeltaTime();
  int steps = 0;
  // The small tolerance stops rounding from delaying a step that is due. With a step of 0.02 and
  // 0.05 accumulated, two steps run and 0.01 carries over.
  while (fixedAccumulator_ + 1e-9 >= step && steps < maxFixedStepsPerFrame) {
    Time::SetInFixedStep(true);
    world.RunFixedUpdate();
    RunHooks(FramePhase::Physics);
    Time::SetInFixedStep(false);
    fixedAccumulator_ -= step;
    ++steps;
  }
  // After hitting the cap, at most one step of backlog survives, so one long frame doesn't make
  // the following ones run at the cap too.
  if (steps == maxFixedStepsPerFrame && fixedAccumulator_ > step) fixedAccumulator_ = step;

  world.RunStarts();
  world.RunUpdate();
  routines.RunFramePhase();
  RunHooks(FramePhase::Tweens);
  world.RunLateUpdate();
  RunHooks(FramePhase::Render);
  routines.RunEndOfFrame();
  world.FlushDestroys();
  SceneManager::Instance().ProcessLoads();
  RunHooks(FramePhase::EndOfFrame);
}

void Engine::Shutdown() {
  if (shutDown_) return;
  // Set before the hooks run, so a hook that calls Shutdown again returns at once.
  shutDown_ = true;
  RunHooks(FramePhase::Shutdown);
}

void Engine::ResetForTests() {
  World::Instance().ClearScene(true);
  RoutineScheduler::Instance().StopAll();
  Tween::KillAll();
  fixedAccumulator_ = 0.0;
  quitRequested_ = false;
  exitCode_ = 0;
  shutDown_ = false;
  Time::Reset();
  Input::Reset();
}

}  // namespace engine
