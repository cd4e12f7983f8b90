#include "engine/routine/routine_scheduler.h"

#include <algorithm>
#include <array>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/component.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string("Routine threw: ") + e.what());
  } catch (...) {
    Log::Exception("Routine threw an unknown exception");
  }
}

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ROUTINE_FRAMES_UNPOOLED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ROUTINE_FRAMES_UNPOOLED 1
#endif

// Routine frames by size, in steps of kFrameStep bytes up to kPooledFrameBytes; larger ones go
// straight to the heap. Freed frames wait on their size's list for the next routine of that size.
// A sanitizer build keeps plain heap frames so it still sees a frame used after its routine ended.
#ifndef ENGINE_ROUTINE_FRAMES_UNPOOLED
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kPooledFrameBytes = 4096;

struct FreeFrame {
  FreeFrame* next;
};

FreeFrame** FrameLists() {
  // Never destroyed: routines held by statics may end during exit.
  static FreeFrame** lists = new FreeFrame*[kPooledFrameBytes / kFrameStep + 1]();
  return lists;
}
#endif

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
#ifndef ENGINE_ROUTINE_FRAMES_UNPOOLED
  if (size <= kPooledFrameBytes) {
    const std::size_t cls = (size + kFrameStep - 1) / kFrameStep;
    FreeFrame*& head = FrameLists()[cls];
    if (FreeFrame* f = head) {
      head = f->next;
      return f;
    }
    return ::operator new(cls * kFrameStep);
  }
#endif
  return ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  (void)size;  // unused when unpooled
  if (!frame) return;
#ifndef ENGINE_ROUTINE_FRAMES_UNPOOLED
  if (size <= kPooledFrameBytes) {
    const std::size_t cls = (size + kFrameStep - 1) / kFrameStep;
    FreeFrame*& head = FrameLists()[cls];
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = head;
    head = f;
    return;
  }
#endif
  ::operator delete(frame);
}

namespace detail {
bool RegisterWait(coro::coroutine_handle<> leaf, WaitKind kind, double seconds, std::function<bool()>* pred,
                  const char* leafName) {
  return RoutineScheduler::Instance().RegisterWait(leaf, kind, seconds, pred, leafName);
}
}  // namespace detail

RoutineScheduler& RoutineScheduler::Instance() {
  // Never destroyed: objects freed at exit would call back into a torn-down singleton.
  static RoutineScheduler* s = new RoutineScheduler();
  return *s;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, bool survivesDisable, const char* startedBy) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(states_.size());
    states_.emplace_back();
  }
  State& s = states_[index];
  s.root = h;
  s.leaf = h;
  s.owner = owner;
  s.startedBy = startedBy;
  s.leafName = h.promise().name;
  s.kind = detail::WaitKind::None;
  s.inUse = true;
  s.stopRequested = false;
  s.survivesDisable = survivesDisable;
  s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
  const RoutineHandle handle{index, s.generation};
  ++running_;
  if (owner) owner->routines_.push_back(handle);
  Resume(index);
  return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  return h.index < states_.size() && states_[h.index].inUse && states_[h.index].generation == h.generation &&
         !states_[h.index].stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (!IsRunning(h)) return;
  State& s = states_[h.index];
  if (s.resuming) {
    s.stopRequested = true;  // it is on the call stack: freed when it yields
    return;
  }
  Release(h.index);
}

void RoutineScheduler::StopOwned(Component* owner, bool disableOnly) {
  // Copy: Release edits the owner's list. A component runs a handful of routines, so the copy sits
  // on the stack; only an owner with more takes a heap copy.
  constexpr std::size_t kOnStack = 16;
  const std::vector<RoutineHandle>& list = owner->routines_;
  const std::size_t n = list.size();
  if (n == 0) return;
  std::array<RoutineHandle, kOnStack> onStack;
  std::vector<RoutineHandle> onHeap;
  const RoutineHandle* handles = onStack.data();
  if (n <= kOnStack) {
    std::copy(list.begin(), list.end(), onStack.begin());
  } else {
    onHeap = list;
    handles = onHeap.data();
  }
  for (std::size_t i = 0; i < n; ++i) {
    const RoutineHandle h = handles[i];
    if (!IsRunning(h)) continue;
    if (disableOnly && states_[h.index].survivesDisable) continue;
    Stop(h);
  }
}

void RoutineScheduler::StopAll() {
  for (std::uint32_t i = 0; i < states_.size(); ++i)
    if (states_[i].inUse && !states_[i].resuming) Release(i);
}

void RoutineScheduler::Release(std::uint32_t index) {
  State& s = states_[index];
  if (!s.inUse) return;
  Routine::Handle root = s.root;
  Component* owner = s.owner;
  const RoutineHandle handle{index, s.generation};
  s.inUse = false;
  s.root = {};
  s.leaf = {};
  s.pred = nullptr;
  s.owner = nullptr;
  s.kind = detail::WaitKind::None;
  --running_;
  free_.push_back(index);
  if (owner) owner->ForgetRoutine(handle);
  // Destroying the root frame destroys the child routines it is awaiting.
  if (root) root.destroy();
}

bool RoutineScheduler::RegisterWait(coro::coroutine_handle<> leaf, detail::WaitKind kind, double seconds,
                                    std::function<bool()>* pred, const char* leafName) {
  ENGINE_CHECK_RETURN(current_ >= 0, false,
                      "A routine wait was awaited outside a started routine; use Component::StartRoutine");
  State& s = states_[static_cast<std::size_t>(current_)];
  s.leaf = leaf;
  s.leafName = leafName;
  s.kind = kind;
  const std::int64_t frame = Time::FrameCount();
  s.earliestFrame = frame + 1;
  switch (kind) {
    case detail::WaitKind::EndOfFrame: s.earliestFrame = inEndOfFrame_ ? frame + 1 : frame; break;
    case detail::WaitKind::GameTime: s.until = Time::GameTime() + seconds; break;
    case detail::WaitKind::RealTime: s.until = Time::RealTime() + seconds; break;
    case detail::WaitKind::Until: s.pred = std::move(*pred); break;
    default: break;
  }
  return true;
}

void RoutineScheduler::Resume(std::uint32_t index) {
  const std::int32_t saved = current_;
  current_ = static_cast<std::int32_t>(index);
  coro::coroutine_handle<> leaf = states_[index].leaf;
  states_[index].kind = detail::WaitKind::None;
  states_[index].resuming = true;
  leaf.resume();
  // states_ may have grown while the routine ran: index again.
  State& s = states_[index];
  s.resuming = false;
  current_ = saved;
  if (s.root.done() || s.stopRequested || s.kind == detail::WaitKind::None) Release(index);
}

bool RoutineScheduler::Ready(const State& s, bool endOfFrame) const {
  if (!s.inUse || s.resuming || s.kind == detail::WaitKind::None) return false;
  if (Time::FrameCount() < s.earliestFrame) return false;
  constexpr double kEps = 1e-6;
  switch (s.kind) {
    case detail::WaitKind::EndOfFrame: return endOfFrame;
    case detail::WaitKind::NextFrame: return !endOfFrame;
    case detail::WaitKind::GameTime: return !endOfFrame && Time::GameTime() + kEps >= s.until;
    case detail::WaitKind::RealTime: return !endOfFrame && Time::RealTime() + kEps >= s.until;
    case detail::WaitKind::Until: return !endOfFrame && s.pred && s.pred();
    default: return false;
  }
}

void RoutineScheduler::RunPhase(bool endOfFrame) {
  inEndOfFrame_ = endOfFrame;
  const std::size_t n = states_.size();
  for (std::uint32_t i = 0; i < n; ++i) {
    if (Ready(states_[i], endOfFrame)) Resume(i);
  }
  inEndOfFrame_ = false;
}

std::vector<RoutineInfo> RoutineScheduler::Running() const {
  std::vector<RoutineInfo> out;
  for (const State& s : states_) {
    if (!s.inUse || s.stopRequested) continue;
    RoutineInfo info;
    info.name = s.root ? s.root.promise().name : "";
    info.startedBy = s.startedBy ? s.startedBy : "";
    info.waitingIn = s.leafName ? s.leafName : "";
    info.owner = s.owner;
    info.waitsOn = s.kind;
    if (s.kind == detail::WaitKind::GameTime) info.secondsLeft = std::max(0.0, s.until - Time::GameTime());
    if (s.kind == detail::WaitKind::RealTime) info.secondsLeft = std::max(0.0, s.until - Time::RealTime());
    out.push_back(std::move(info));
  }
  return out;
}

void RoutineScheduler::RunFramePhase() { RunPhase(false); }
void RoutineScheduler::RunEndOfFrame() { RunPhase(true); }

}  // namespace engine
