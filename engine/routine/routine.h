#pragma once
// Routines: timed behaviour written as C++20 coroutines owned by a component.
//   Routine Blink(float period) { while (true) { Toggle(); co_await Seconds(period); } }
//   blink_ = StartRoutine(Blink(0.2f));
// A routine runs synchronously until its first wait; it is stopped with its component (disable,
// deactivation, destroy). Awaiting another Routine runs it as a child and resumes when it ends.
// Every routine is named after its own function ("Blink"); `dump routines` lists the running ones.
// A routine's frame is aligned for any plain type, but GCC 12 ignores alignas on a routine's own
// locals: keep over-aligned data (SIMD blocks) out of routines.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/routine/coro.h"

// Handing control from a routine straight to another (a returned handle) needs tail calls, which
// WebAssembly has only as an extension that not every phone's browser runs: there, a child is
// started and its parent resumed by plain calls instead.
#ifndef BULKRUN_SYMMETRIC_TRANSFER
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define BULKRUN_SYMMETRIC_TRANSFER 0
#else
#define BULKRUN_SYMMETRIC_TRANSFER 1
#endif
#endif

namespace engine {

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
#if BULKRUN_SYMMETRIC_TRANSFER
    coro::coroutine_handle<> await_suspend(Handle h) noexcept {
      auto next = h.promise().continuation;
      return next ? next : coro::noop_coroutine();
    }
#else
    // A child that ends inside its parent's await_suspend is picked up there; one that ends later
    // resumes its parent by a plain call (one stack level per nesting, not per iteration). Nothing
    // here touches the frame after that call: the parent may have destroyed it.
    void await_suspend(Handle h) noexcept {
      auto next = h.promise().continuation;
      if (next && !h.promise().startedInline) next.resume();
    }
#endif
    void await_resume() const noexcept {}
  };

  // Only the promise's own default constructor takes it, so a routine's arguments never become its name.
  struct NameTag {};

  struct promise_type {
    // The default is evaluated inside the coroutine, so it is the routine's own function name.
    explicit promise_type(NameTag = {}, const char* function = __builtin_FUNCTION()) : name(function) {}
    coro::coroutine_handle<> continuation;
    const char* name;
#if !BULKRUN_SYMMETRIC_TRANSFER
    bool startedInline = false;  // running inside the parent's await_suspend
#endif
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from free lists kept by size (see WarmRoutineFrames): starting a routine in
    // play allocates nothing while its size's list has a frame.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  // Awaiting a routine from inside a routine runs it as a child.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
#if BULKRUN_SYMMETRIC_TRANSFER
  coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    return h_;
  }
#else
  bool await_suspend(coro::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    h_.promise().startedInline = true;
    h_.resume();
    h_.promise().startedInline = false;
    return !h_.done();  // false: the child already ended, the parent goes on at once
  }
#endif
  void await_resume() const noexcept {}

  Handle Release() { return std::exchange(h_, {}); }
  bool Valid() const { return static_cast<bool>(h_); }
  // A name for the listing when the function's own says too little (a shared helper, a lambda).
  Routine&& Named(const char* name) && {
    if (h_) h_.promise().name = name;
    return std::move(*this);
  }

 private:
  Handle h_;
};

// The frame pool behind every routine. Frames are never given back to the heap: a finished
// routine's frame waits for the next routine of its size.
struct RoutineFrames {
  std::size_t made = 0;        // pooled frames carved so far, running or free
  std::size_t free = 0;        // pooled frames waiting for a routine
  std::size_t heapBlocks = 0;  // heap allocations the pool made: slabs, and frames too large to pool
};
RoutineFrames RoutineFrameCounts();
// Tops every frame size up to `upToBytes` to `count` free frames, so that many routines of each
// size can start at once without allocating. A frame of a small routine is 100 to 300 bytes.
void WarmRoutineFrames(std::size_t count, std::size_t upToBytes);

// Identifies a started routine; stays safe to use after the routine ended.
struct RoutineHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
inline constexpr std::uint32_t kNoRoutineSlot = 0xffffffffu;
enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, GameTime, RealTime, Until };
// Registers the current routine's wait; returns false when called outside a running routine.
// leafName names the routine that waits (the started one, or a child it awaits).
bool RegisterWait(coro::coroutine_handle<> leaf, WaitKind kind, double seconds, std::function<bool()>* pred,
                  const char* leafName);
}  // namespace detail

struct WaitAwaiter {
  detail::WaitKind kind;
  double seconds = 0.0;
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  bool await_suspend(coro::coroutine_handle<Promise> h) {
    const char* leafName = nullptr;
    if constexpr (std::is_same_v<Promise, Routine::promise_type>) leafName = h.promise().name;
    return detail::RegisterWait(h, kind, seconds, kind == detail::WaitKind::Until ? &pred : nullptr, leafName);
  }
  void await_resume() const noexcept {}
};

// Resumes after the next frame's update.
inline WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame}; }
// Resumes after this frame has been rendered.
inline WaitAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame}; }
// Waits in game time: stalls while the time scale is 0.
inline WaitAwaiter Seconds(float s) { return {detail::WaitKind::GameTime, s}; }
// Waits in real time, ignoring the time scale.
inline WaitAwaiter RealSeconds(float s) { return {detail::WaitKind::RealTime, s}; }
// Resumes on the first frame (after the current one) on which the predicate is true.
inline WaitAwaiter Until(std::function<bool()> pred) { return {detail::WaitKind::Until, 0.0, std::move(pred)}; }

}  // namespace engine
