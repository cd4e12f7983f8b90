#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/routine.h"

namespace engine {

class Component;

// One running routine, as `dump routines` lists it.
struct RoutineInfo {
  std::string name;       // the started routine's function, or the name given with Named()
  std::string startedBy;  // the function that started it
  std::string waitingIn;  // the routine that waits: itself, or a child it awaits
  Component* owner = nullptr;
  detail::WaitKind waitsOn = detail::WaitKind::None;  // None while it runs
  double secondsLeft = 0.0;                           // for the timed waits
};

// Runs every routine of the process. Its phases are called by the engine's frame loop.
class RoutineScheduler {
 public:
  static RoutineScheduler& Instance();

  RoutineHandle Start(Component* owner, Routine routine, bool survivesDisable = false,
                      const char* startedBy = __builtin_FUNCTION());
  // Safe on a finished routine, on the running one (it stops at its next wait) and twice.
  void Stop(RoutineHandle handle);
  void StopOwned(Component* owner, bool disableOnly);
  // Stops every routine of an owner that is going away; one on the call stack ends at its wait
  // without touching the owner again.
  void Disown(Component* owner);
  bool IsRunning(RoutineHandle handle) const;

  void RunFramePhase();  // next-frame, timed and condition waits
  void RunEndOfFrame();
  std::size_t RunningCount() const { return running_; }
  // Every running routine, in the order of their slots.
  std::vector<RoutineInfo> Running() const;
  void StopAll();
  // Grows the slot storage ahead, so that many routines run at once without allocating.
  void Reserve(std::size_t routines);

  // Engine internal.
  bool RegisterWait(coro::coroutine_handle<> leaf, detail::WaitKind kind, double seconds,
                    std::function<bool()>* pred, const char* leafName);

 private:
  static constexpr std::uint32_t kNoRoutine = detail::kNoRoutineSlot;
  struct State {
    Routine::Handle root;
    coro::coroutine_handle<> leaf;
    Component* owner = nullptr;
    const char* startedBy = nullptr;
    const char* leafName = nullptr;
    std::function<bool()> pred;
    double until = 0.0;
    std::int64_t earliestFrame = 0;
    std::uint32_t generation = 0;
    // The owner's routines are linked through their slots, in the order they started.
    std::uint32_t prevOwned = kNoRoutine;
    std::uint32_t nextOwned = kNoRoutine;
    detail::WaitKind kind = detail::WaitKind::None;
    bool inUse = false;
    bool stopRequested = false;
    bool resuming = false;
    bool survivesDisable = false;
  };
  RoutineScheduler();
  void Link(Component* owner, std::uint32_t index);
  void Unlink(std::uint32_t index);
  void Resume(std::uint32_t index);
  void Release(std::uint32_t index);
  bool Ready(const State& s, bool endOfFrame) const;
  void RunPhase(bool endOfFrame);

  std::vector<State> states_;
  std::vector<std::uint32_t> free_;
  std::uint32_t slotsUsed_ = 0;  // one past the highest slot ever started: the phases look no further
  std::int32_t current_ = -1;
  std::size_t running_ = 0;
  bool inEndOfFrame_ = false;
};

}  // namespace engine
