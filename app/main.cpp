/*
 * Starts the program: reads the options, opens the reports that were asked for, runs the game
 * headless or in a window, and closes the reports on the way out. It also replaces operator new
 * and delete outside sanitizer builds, so the frame report can read how much the main thread has
 * allocated. The reports open before Run, so the first scene load already falls within them.
 */
#include <cstdlib>
#include <exception>
#include <optional>
#include <iostream>
#include <new>

#include "app/alloc_sites.h"
#include "app/app_options.h"
#include "app/autoplay/autoplay_session.h"
#include "app/frame_stats.h"
#include "app/headless_runner.h"
#include "app/window_runner.h"
#include "engine/app/script.h"
#include "engine/prefs/prefs.h"
#include "engine/core/log.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a compiler without __has_feature could not parse the call in the same
// condition.
#define BULKRUN_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BULKRUN_SANITIZED 1
#endif

// The frame report counts what each thread asks of operator new; a sanitizer build keeps the
// sanitizer's own, so it reports no counts.
#ifndef BULKRUN_SANITIZED
namespace {
// Each thread has its own totals, so counting needs no lock and other threads' allocations do not
// show in the main thread's figures. They never go down: delete does not touch them.
thread_local std::uint64_t t_allocations = 0;
thread_local std::uint64_t t_bytes = 0;
app::HeapCount MainThreadHeap() { return {t_allocations, t_bytes}; }
// Note runs inside each allocation counted here, so it must not itself allocate through operator
// new without end. A size of zero asks malloc for 1 byte, because malloc(0) may return null, which
// operator new would take for a failure.
void* Allocate(std::size_t n) noexcept {
  app::alloc_sites::Note();
  ++t_allocations;
  t_bytes += n;
  return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
// Goes through the single-object form, so an array is counted once.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
constexpr app::HeapCounter kHeapCounter = &MainThreadHeap;
constexpr bool kCountsAllocations = true;
#else
constexpr app::HeapCounter kHeapCounter = nullptr;
constexpr bool kCountsAllocations = false;
#endif

namespace {
int Run(const app::AppOptions& options) {
  if (options.headless) return app::RunHeadless(options);
  // A script drives the window too, so a screenshot can be taken of any screen a script reaches.
  std::optional<engine::ScriptPlayer> script;
  if (!options.scriptFile.empty()) {
    auto parsed = app::LoadScript(options.scriptFile);
    if (!parsed) return 2;
    script.emplace(std::move(*parsed));
  }
  const std::string dataDir = options.dataDir.empty() ? engine::DefaultDataDir().string() : options.dataDir;
  if (!app::StartSession(options, dataDir)) return 2;
  app::WindowOptions w;
  w.width = options.windowW;
  w.height = options.windowH;
  w.fullscreen = options.fullscreen;
  w.screenshotFile = options.screenshotFile;
  w.screenshotAt = static_cast<float>(options.screenshotAt);
  if (options.seconds) w.maxSeconds = static_cast<float>(*options.seconds);
  // A recorded run steps the game by the headless frame time so its replay meets the same frames.
  if (!options.recordFile.empty()) w.fixedDt = options.dt;
  // Made after the session has started and ended before EndSession, while the game is still up.
  app::autoplay::AutoplaySession session(options, true);
  // Holds references to session and script, which both outlive RunWindow.
  w.beforeFrame = [&session, &script](double frameTime, float dt) {
    session.BeforeFrame(frameTime, dt);
    if (script) script->Tick(frameTime);
  };
  int code = app::RunWindow(w);
  // A failed End turns a clean exit into 1 but does not hide an earlier error code.
  if (!session.End() && code == 0) code = 1;
  app::EndSession();
  return code;
}
}  // namespace

int main(int argc, char** argv) {
  app::AppOptions options;
  if (auto code = app::ParseOptions(argc, argv, options)) return *code;
  if (!options.frameStatsFile.empty() && !app::FrameStats::Open(options.frameStatsFile, kHeapCounter)) {
    std::cerr << "--frame-stats: cannot write " << options.frameStatsFile << "\n";
    return 2;
  }
  if (!options.allocSitesFile.empty()) {
    // Frame boundaries reach alloc_sites through FrameStats, whose frame methods do nothing
    // without an open report.
    if (options.frameStatsFile.empty() || !kCountsAllocations || !app::alloc_sites::Available()) {
      std::cerr << "--alloc-sites: needs --frame-stats, in a build that counts allocations (not a sanitizer build)\n";
      return 2;
    }
    if (!app::alloc_sites::Open(options.allocSitesFile)) {
      std::cerr << "--alloc-sites: cannot write " << options.allocSitesFile << "\n";
      return 2;
    }
  }
  try {
    const int code = Run(options);
    // FrameStats closes first, because ending an open frame still calls into alloc_sites. The
    // catch below keeps the same order, so a run that throws also gets its summary.
    app::FrameStats::Close();
    app::alloc_sites::Close();
    return code;
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("Unhandled: ") + e.what());
    app::FrameStats::Close();
    app::alloc_sites::Close();
    return 1;
  }
}
