#include "engine/routine/routine_scheduler.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>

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
#define ENGINE_ROUTINE_FRAMES_POISONED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ROUTINE_FRAMES_POISONED 1
#endif

#ifdef ENGINE_ROUTINE_FRAMES_POISONED
extern "C" void __asan_poison_memory_region(void const volatile* addr, std::size_t size);
extern "C" void __asan_unpoison_memory_region(void const volatile* addr, std::size_t size);
// A free frame is poisoned, so the sanitizer build still reports a frame used after its routine ended.
void Poison(void* p, std::size_t n) { __asan_poison_memory_region(p, n); }
void Unpoison(void* p, std::size_t n) { __asan_unpoison_memory_region(p, n); }
#else
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

// Routine frames by size, in steps of kFrameStep bytes up to kPooledFrameBytes; larger ones go
// straight to the heap. Frames are carved from slabs of one size each and, once freed, wait on
// their size's list for the next routine of that size; slabs are never given back.
constexpr std::size_t kFrameStep = 64;  // also every frame's alignment
constexpr std::size_t kPooledFrameBytes = 4096;
constexpr std::size_t kClasses = kPooledFrameBytes / kFrameStep + 1;  // class c: frames of c * kFrameStep bytes
constexpr std::size_t kSlabTargetBytes = 8192;
constexpr std::size_t kMaxFramesPerSlab = 64;

struct FreeFrame {
  FreeFrame* next;
};

// The slab list keeps every slab reachable, so a leak checker sees none of them as lost.
struct Slab {
  Slab* next;
};
static_assert(sizeof(Slab) <= kFrameStep);

struct FramePool {
  std::array<FreeFrame*, kClasses> heads{};
  std::array<std::size_t, kClasses> freeCount{};
  Slab* slabs = nullptr;
  RoutineFrames counts;
};

FramePool& Pool() {
  // Never destroyed: routines held by statics may end during exit.
  static FramePool* pool = new FramePool();
  return *pool;
}

std::size_t ClassOf(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep; }

void PushFree(FramePool& pool, std::size_t cls, void* frame) {
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = pool.heads[cls];
  pool.heads[cls] = f;
  ++pool.freeCount[cls];
  ++pool.counts.free;
  Poison(frame, cls * kFrameStep);
}

// Adds at least `frames` free frames of the class in one slab.
void Grow(FramePool& pool, std::size_t cls, std::size_t frames) {
  const std::size_t bytes = cls * kFrameStep;
  const std::size_t n = std::max(frames, std::clamp<std::size_t>(kSlabTargetBytes / bytes, 1, kMaxFramesPerSlab));
  auto* base = static_cast<std::byte*>(::operator new(kFrameStep + n * bytes, std::align_val_t{kFrameStep}));
  auto* slab = reinterpret_cast<Slab*>(base);
  slab->next = pool.slabs;
  pool.slabs = slab;
  ++pool.counts.heapBlocks;
  pool.counts.made += n;
  for (std::size_t i = n; i-- > 0;) PushFree(pool, cls, base + kFrameStep + i * bytes);
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  FramePool& pool = Pool();
  if (size > kPooledFrameBytes || size == 0) {
    ++pool.counts.heapBlocks;
    return ::operator new(size);
  }
  const std::size_t cls = ClassOf(size);
  if (!pool.heads[cls]) Grow(pool, cls, 1);
  FreeFrame* f = pool.heads[cls];
  Unpoison(f, cls * kFrameStep);
  pool.heads[cls] = f->next;
  --pool.freeCount[cls];
  --pool.counts.free;
  return f;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  if (size > kPooledFrameBytes || size == 0) {
    ::operator delete(frame);
    return;
  }
  PushFree(Pool(), ClassOf(size), frame);
}

RoutineFrames RoutineFrameCounts() { return Pool().counts; }

void WarmRoutineFrames(std::size_t count, std::size_t upToBytes) {
  FramePool& pool = Pool();
  const std::size_t last = ClassOf(std::min(upToBytes, kPooledFrameBytes));
  for (std::size_t cls = 1; cls <= last; ++cls)
    if (pool.freeCount[cls] < count) Grow(pool, cls, count - pool.freeCount[cls]);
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

// A wall burst starts a routine on each of its few dozen bricks in one frame; room for a few
// such bursts in flight, made once at start-up, keeps the first of them from allocating.
constexpr std::size_t kWarmRoutines = 256;
constexpr std::size_t kWarmFramesPerSize = 64;
constexpr std::size_t kWarmFrameBytes = 320;

RoutineScheduler::RoutineScheduler() {
  Reserve(kWarmRoutines);
  WarmRoutineFrames(kWarmFramesPerSize, kWarmFrameBytes);
}

void RoutineScheduler::Reserve(std::size_t routines) {
  if (states_.size() >= routines) return;
  states_.reserve(routines);
  free_.reserve(routines);
  // Highest slot last, so the lowest comes first off the back as before.
  for (std::size_t i = routines; i-- > states_.size();) free_.push_back(static_cast<std::uint32_t>(i));
  states_.resize(routines);
}

void RoutineScheduler::Link(Component* owner, std::uint32_t index) {
  State& s = states_[index];
  s.prevOwned = owner->lastRoutine_;
  s.nextOwned = kNoRoutine;
  if (owner->lastRoutine_ != kNoRoutine)
    states_[owner->lastRoutine_].nextOwned = index;
  else
    owner->firstRoutine_ = index;
  owner->lastRoutine_ = index;
}

void RoutineScheduler::Unlink(std::uint32_t index) {
  State& s = states_[index];
  Component* owner = s.owner;
  if (!owner) return;
  if (s.prevOwned != kNoRoutine)
    states_[s.prevOwned].nextOwned = s.nextOwned;
  else
    owner->firstRoutine_ = s.nextOwned;
  if (s.nextOwned != kNoRoutine)
    states_[s.nextOwned].prevOwned = s.prevOwned;
  else
    owner->lastRoutine_ = s.prevOwned;
  s.prevOwned = s.nextOwned = kNoRoutine;
  s.owner = nullptr;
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
  slotsUsed_ = std::max(slotsUsed_, index + 1);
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
  if (owner) Link(owner, index);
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
  // A stopped routine's frame may run destructors that stop others of the same owner: each step
  // goes on from a slot that is still this owner's, or from the start of its list.
  std::uint32_t i = owner->firstRoutine_;
  while (i != kNoRoutine) {
    State& s = states_[i];
    const std::uint32_t next = s.nextOwned;
    const std::uint32_t nextGeneration = next != kNoRoutine ? states_[next].generation : 0;
    if (s.stopRequested || (disableOnly && s.survivesDisable)) {
      i = next;
      continue;
    }
    Stop({i, s.generation});
    const bool nextStillOurs =
        next == kNoRoutine || (states_[next].inUse && states_[next].owner == owner && states_[next].generation == nextGeneration);
    i = nextStillOurs ? next : owner->firstRoutine_;
  }
}

void RoutineScheduler::Disown(Component* owner) {
  while (owner->firstRoutine_ != kNoRoutine) {
    const std::uint32_t i = owner->firstRoutine_;
    Unlink(i);
    Stop({i, states_[i].generation});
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
  Unlink(index);
  s.inUse = false;
  s.root = {};
  s.leaf = {};
  s.pred = nullptr;
  s.kind = detail::WaitKind::None;
  --running_;
  free_.push_back(index);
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
  const std::uint32_t n = slotsUsed_;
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
