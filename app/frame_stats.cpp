/*
 * Cuts each frame into simulation, render and swap by marking thread CPU time, wall time and heap
 * totals, and writes the differences as one JSON line per frame, then a summary. BeginFrame,
 * EndSimAndRender and EndFrame must come in that order; the two render hooks fire between the
 * first two, and what lies between the hooks is taken out of the simulation's figures. One shared
 * State holds the marks, and level and scene events update it too, so each frame can be labelled.
 * Records stay in memory until Close, because percentiles need the whole set.
 */
#include "app/frame_stats.h"

#include <fmt/format.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <iterator>

#include "app/alloc_sites.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"

namespace app {
namespace {

using WallClock = std::chrono::steady_clock;
// The run settles for this many frames after its start before its frames count as steady.
constexpr std::int64_t kSettleFrames = 30;

// Taken when the program's statics are made, as near the process start as we can get.
const WallClock::time_point g_processStart = WallClock::now();

// Counts the calling thread's CPU time only, so two marks can be subtracted only when both were
// taken on the same thread.
double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}
double WallMs(WallClock::time_point t) { return std::chrono::duration<double, std::milli>(t - g_processStart).count(); }

// The totals are unsigned: a must be the later reading, or the difference wraps round to a huge
// number.
HeapCount Minus(HeapCount a, HeapCount b) { return {a.allocations - b.allocations, a.bytes - b.bytes}; }

struct Mark {
  double cpu = 0, wall = 0;
  HeapCount heap;
};

// The one report behind FrameStats' static methods. A null file means no report is open, and the
// frame methods then return at once.
struct State {
  std::FILE* file = nullptr;
  HeapCounter counter = nullptr;
  std::vector<FrameRecord> frames;
  int renderStartHook = 0, renderEndHook = 0;
  engine::Subscription stateSub, sceneSub, loadedSub;
  game::LevelDataState levelState = game::LevelDataState::None;
  bool sceneLoadedThisFrame = false;
  bool loading = false;  // from the level's reset to NotStarted until the level manager says it is ready
  bool levelReadyThisFrame = false;
  std::int64_t runStartFrame = 0;
  double firstFrameMs = -1, firstInteractiveMs = -1;
  std::int64_t firstInteractiveFrame = -1;
  Mark begin, renderBegin, renderEnd, simEnd;
  bool inFrame = false;
};
State& S() {
  static State s;
  return s;
}

// Without a counter the heap totals stay zero, and so do the differences taken from them.
Mark Now() {
  State& s = S();
  Mark m;
  m.cpu = CpuMs();
  m.wall = WallMs(WallClock::now());
  if (s.counter) m.heap = s.counter();
  return m;
}

bool IsFinale(game::LevelDataState st) {
  using game::LevelDataState;
  return st == LevelDataState::FinishLine || st == LevelDataState::ArmwrestlingTable || st == LevelDataState::BonusStart ||
         st == LevelDataState::BossStart;
}

// The order of the tests decides when several hold: a scene load wins over the loading it starts,
// and loading wins over the level's state, so a level that is still loading is not labelled by its
// state.
FrameActivity Activity(const State& s) {
  using game::LevelDataState;
  if (s.sceneLoadedThisFrame) return FrameActivity::SceneSwitch;
  if (s.loading) return FrameActivity::LevelLoad;
  if (s.levelState == LevelDataState::Started) return FrameActivity::Run;
  if (IsFinale(s.levelState)) return FrameActivity::Finale;
  if (s.levelState == LevelDataState::Finished) return FrameActivity::Result;
  return FrameActivity::Menu;
}

void Write(const std::string& line) {
  State& s = S();
  std::fputs(line.c_str(), s.file);
  std::fputc('\n', s.file);
}

// Starts with a comma, so it can only follow a field already written. The iterator is copied, but
// the copy appends to the same buffer.
template <class Out>
void AppendSpread(Out out, const char* name, const Spread& p) {
  fmt::format_to(out, ",\"{}\":{{\"p50\":{:.4f},\"p99\":{:.4f},\"p999\":{:.4f},\"max\":{:.4f}}}", name, p.p50, p.p99, p.p999, p.max);
}

}  // namespace

const char* Name(FrameActivity a) {
  switch (a) {
    case FrameActivity::Menu: return "menu";
    case FrameActivity::SceneSwitch: return "scene switch";
    case FrameActivity::LevelLoad: return "level load";
    case FrameActivity::Run: return "run";
    case FrameActivity::Finale: return "finale";
    case FrameActivity::Result: return "result";
  }
  return "?";
}

// Takes its own copy to sort, so the caller's order is kept. An empty set gives zeros.
Spread SpreadOf(std::vector<double> v) {
  Spread p;
  if (v.empty()) return p;
  std::sort(v.begin(), v.end());
  // Nearest rank, turned into an index from 0. With 10 values, p50 is ceil(5) = 5, so index 4, and
  // p99 is ceil(9.9) = 10, so index 9, the largest. The clamps keep the index inside the vector.
  const auto rank = [&v](double q) {
    const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
    return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
  };
  p.p50 = rank(0.5);
  p.p99 = rank(0.99);
  p.p999 = rank(0.999);
  p.max = v.back();
  return p;
}

// Works from the records alone; the first-frame and first-interactive figures keep their -1 here,
// and Close fills them in from State.
FrameSummary Summarise(const std::vector<FrameRecord>& frames, std::size_t worstCount) {
  FrameSummary s;
  s.frames = static_cast<std::int64_t>(frames.size());
  std::vector<double> simCpu, simWall, renderCpu, steadySim;
  std::int64_t allocFree = 0, simAllocFree = 0;
  std::uint64_t steadyAllocs = 0;
  for (const FrameRecord& f : frames) {
    simCpu.push_back(f.simCpuMs);
    simWall.push_back(f.simWallMs);
    renderCpu.push_back(f.renderCpuMs);
    s.drawCallsMax = std::max(s.drawCallsMax, f.drawCalls);
    // Scene switches count together with level loads here.
    if (f.what == FrameActivity::LevelLoad || f.what == FrameActivity::SceneSwitch)
      s.levelLoadWorstSimCpuMs = std::max(s.levelLoadWorstSimCpuMs, f.simCpuMs);
    // What follows is for steady frames only; the spreads and the draw call peak above take in the
    // rest too.
    if (!f.steady) continue;
    ++s.steadyFrames;
    steadySim.push_back(f.simCpuMs);
    const std::uint64_t all = f.simHeap.allocations + f.renderHeap.allocations + f.swapHeap.allocations;
    steadyAllocs += all;
    if (all == 0) ++allocFree;
    if (f.simHeap.allocations == 0) ++simAllocFree;
  }
  s.simCpuMs = SpreadOf(std::move(simCpu));
  s.simWallMs = SpreadOf(std::move(simWall));
  s.renderCpuMs = SpreadOf(std::move(renderCpu));
  s.steadySimCpuMs = SpreadOf(std::move(steadySim));
  // With no steady frame the shares stay 0 instead of dividing by zero. Four steady frames with 0,
  // 0, 3 and 5 allocations give a share of 0.5 and 2.0 allocations per frame.
  if (s.steadyFrames > 0) {
    const auto n = static_cast<double>(s.steadyFrames);
    s.steadyAllocFreeShare = static_cast<double>(allocFree) / n;
    s.steadySimAllocFreeShare = static_cast<double>(simAllocFree) / n;
    s.steadyAllocsPerFrame = static_cast<double>(steadyAllocs) / n;
  }
  // Sorts pointers so that no record is moved and the input keeps its frame order; only the first
  // n need to be in order. With fewer frames than worstCount, n is the number of frames.
  std::vector<const FrameRecord*> order;
  for (const FrameRecord& f : frames) order.push_back(&f);
  const std::size_t n = std::min(worstCount, order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end(),
                    [](const FrameRecord* a, const FrameRecord* b) { return a->simCpuMs > b->simCpuMs; });
  for (std::size_t i = 0; i < n; ++i) s.worst.push_back(*order[i]);
  return s;
}

std::string FrameRecordJson(const FrameRecord& r, bool heapCounted) {
  fmt::memory_buffer b;
  auto out = std::back_inserter(b);
  fmt::format_to(out,
                 "{{\"event\":\"frame\",\"frame\":{},\"what\":\"{}\",\"steady\":{},\"simCpuMs\":{:.4f},\"simWallMs\":{:.4f},"
                 "\"renderCpuMs\":{:.4f},\"renderWallMs\":{:.4f},\"swapWallMs\":{:.4f},\"drawCalls\":{}",
                 r.frame, Name(r.what), r.steady, r.simCpuMs, r.simWallMs, r.renderCpuMs, r.renderWallMs, r.swapWallMs, r.drawCalls);
  // Left out when nothing was counted, so that zeros are not read as frames without allocations.
  if (heapCounted) {
    const std::uint64_t allocs = r.simHeap.allocations + r.renderHeap.allocations + r.swapHeap.allocations;
    const std::uint64_t bytes = r.simHeap.bytes + r.renderHeap.bytes + r.swapHeap.bytes;
    fmt::format_to(out, ",\"allocs\":{},\"allocBytes\":{},\"simAllocs\":{},\"renderAllocs\":{},\"swapAllocs\":{}", allocs, bytes,
                   r.simHeap.allocations, r.renderHeap.allocations, r.swapHeap.allocations);
  }
  b.push_back('}');
  return fmt::to_string(b);
}

std::string FrameSummaryJson(const FrameSummary& s, bool heapCounted) {
  fmt::memory_buffer b;
  auto out = std::back_inserter(b);
  fmt::format_to(out, "{{\"event\":\"frame_summary\",\"frames\":{},\"steadyFrames\":{}", s.frames, s.steadyFrames);
  AppendSpread(out, "simCpuMs", s.simCpuMs);
  AppendSpread(out, "simWallMs", s.simWallMs);
  AppendSpread(out, "renderCpuMs", s.renderCpuMs);
  AppendSpread(out, "steadySimCpuMs", s.steadySimCpuMs);
  if (heapCounted) {
    fmt::format_to(out, ",\"steadyAllocFreeShare\":{:.4f},\"steadySimAllocFreeShare\":{:.4f},\"steadyAllocsPerFrame\":{:.3f}",
                   s.steadyAllocFreeShare, s.steadySimAllocFreeShare, s.steadyAllocsPerFrame);
  } else {
    // A sanitizer build keeps the sanitizer's operator new: nothing was counted.
    fmt::format_to(out, ",\"steadyAllocFreeShare\":null");
  }
  // The first-frame and first-interactive fields are -1 when that point was never reached.
  fmt::format_to(out,
                 ",\"drawCallsMax\":{},\"levelLoadWorstSimCpuMs\":{:.4f},\"firstFrameMs\":{:.1f},\"firstInteractiveMs\":{:.1f},"
                 "\"firstInteractiveFrame\":{},\"worst\":[",
                 s.drawCallsMax, s.levelLoadWorstSimCpuMs, s.firstFrameMs, s.firstInteractiveMs, s.firstInteractiveFrame);
  for (std::size_t i = 0; i < s.worst.size(); ++i)
    fmt::format_to(out, "{}{{\"frame\":{},\"simCpuMs\":{:.4f},\"what\":\"{}\"}}", i ? "," : "", s.worst[i].frame, s.worst[i].simCpuMs,
                   Name(s.worst[i].what));
  fmt::format_to(out, "]}}");
  return fmt::to_string(b);
}

bool FrameStats::Open(const std::string& path, HeapCounter counter) {
  State& s = S();
  // Ends a report that is still open, so its hooks and subscriptions are not added twice.
  Close();
  s.file = std::fopen(path.c_str(), "w");
  if (!s.file) return false;
  s.counter = counter;
  s.frames.clear();
  // Room for 65,536 records, about 18 minutes at 60 frames a second, before the vector has to grow
  // and move them.
  s.frames.reserve(1 << 16);
  s.firstFrameMs = s.firstInteractiveMs = -1;
  s.firstInteractiveFrame = -1;
  auto& eng = engine::Engine::Instance();
  // Outermost hooks of the render phase: whatever draws runs between them.
  s.renderStartHook = eng.AddHook(engine::FramePhase::Render, [] { S().renderBegin = Now(); }, INT_MIN);
  s.renderEndHook = eng.AddHook(engine::FramePhase::Render, [] { S().renderEnd = Now(); }, INT_MAX);
  s.stateSub = game::LevelData::OnLevelStateChanged.Subscribe([](game::LevelDataState st) {
    State& st_ = S();
    // Only the change into Started sets the start, so a repeated event does not begin the settling
    // again.
    if (st == game::LevelDataState::Started && st_.levelState != st) st_.runStartFrame = engine::Time::FrameCount();
    if (st == game::LevelDataState::NotStarted && st_.levelState != game::LevelDataState::NotStarted) st_.loading = true;
    st_.levelState = st;
  });
  // Dropping the level state to None keeps the old scene's state from labelling frames of the new
  // one. The loading flag outlasts this frame, unlike sceneLoadedThisFrame.
  s.sceneSub = engine::SceneManager::OnSceneLoaded.Subscribe([](const std::string&) {
    State& st = S();
    st.sceneLoadedThisFrame = true;
    st.loading = true;
    st.levelState = game::LevelDataState::None;
  });
  // Only noted here. EndFrame clears the loading flag after it has labelled the frame, so the
  // frame in which the level becomes ready still counts as loading.
  s.loadedSub = game::LevelManager::OnLevelLoaded.Subscribe([] { S().levelReadyThisFrame = true; });
  return true;
}

bool FrameStats::IsOpen() { return S().file != nullptr; }

void FrameStats::Close() {
  State& s = S();
  if (!s.file) return;
  // A frame still open is ended first, so that its record gets into the summary.
  if (s.inFrame) EndFrame();
  FrameSummary sum = Summarise(s.frames);
  sum.firstFrameMs = s.firstFrameMs;
  sum.firstInteractiveMs = s.firstInteractiveMs;
  sum.firstInteractiveFrame = s.firstInteractiveFrame;
  Write(FrameSummaryJson(sum, s.counter != nullptr));
  std::fclose(s.file);
  // From here the frame methods do nothing, and a second Close returns at once.
  s.file = nullptr;
  auto& eng = engine::Engine::Instance();
  eng.RemoveHook(s.renderStartHook);
  eng.RemoveHook(s.renderEndHook);
  s.stateSub.Reset();
  s.sceneSub.Reset();
  s.loadedSub.Reset();
  s.frames.clear();
  s.frames.shrink_to_fit();
}

void FrameStats::BeginFrame() {
  State& s = S();
  if (!s.file) return;
  s.sceneLoadedThisFrame = false;
  s.levelReadyThisFrame = false;
  s.begin = Now();
  if (s.firstFrameMs < 0) s.firstFrameMs = s.begin.wall;
  // Zeroed marks let EndFrame tell a frame in which the render hooks did not run.
  s.renderBegin = s.renderEnd = Mark{};
  s.inFrame = true;
  alloc_sites::BeginFrame();
}

void FrameStats::EndSimAndRender() {
  State& s = S();
  if (!s.file) return;
  s.simEnd = Now();
}

void FrameStats::EndFrame() {
  State& s = S();
  if (!s.file || !s.inFrame) return;
  // Taken before anything else, so that the work below is not charged to the swap.
  const Mark end = Now();
  alloc_sites::Pause();
  s.inFrame = false;
  FrameRecord r;
  r.frame = engine::Time::FrameCount();
  // A hook's mark has a wall time above zero. If the render phase did not run, both ends fall on
  // simEnd and the render figures come out as zero.
  const bool rendered = s.renderEnd.wall > 0;
  const Mark rb = rendered ? s.renderBegin : s.simEnd, re = rendered ? s.renderEnd : s.simEnd;
  r.renderCpuMs = re.cpu - rb.cpu;
  r.renderWallMs = re.wall - rb.wall;
  // The render phase lies inside the span from begin to simEnd, so it is subtracted. With CPU
  // marks of 10, 14, 17 and 18 ms for begin, render begin, render end and simEnd, render is 3 and
  // simulation is 8 - 3 = 5.
  r.simCpuMs = (s.simEnd.cpu - s.begin.cpu) - r.renderCpuMs;
  r.simWallMs = (s.simEnd.wall - s.begin.wall) - r.renderWallMs;
  r.swapWallMs = end.wall - s.simEnd.wall;
  r.renderHeap = Minus(re.heap, rb.heap);
  r.simHeap = Minus(Minus(s.simEnd.heap, s.begin.heap), r.renderHeap);
  r.swapHeap = Minus(end.heap, s.simEnd.heap);
  r.drawCalls = engine::Renderer::Active() ? engine::Renderer::Stats().drawCalls : 0;
  r.what = Activity(s);
  // For a run that starts at frame 100, frames 100 to 129 are not steady and 130 is the first that
  // is. The finale has no settling time.
  r.steady = !s.loading && !s.sceneLoadedThisFrame &&
             ((s.levelState == game::LevelDataState::Started && r.frame - s.runStartFrame >= kSettleFrames) || IsFinale(s.levelState));
  alloc_sites::EndFrame(r.steady);
  if (s.levelReadyThisFrame) {
    s.loading = false;
    // Set once per report; levels that load later leave it alone.
    if (s.firstInteractiveMs < 0) {
      s.firstInteractiveMs = end.wall;
      s.firstInteractiveFrame = r.frame;
    }
  }
  // Written after the frame's last mark, so the report's own work lands in no frame.
  Write(FrameRecordJson(r, s.counter != nullptr));
  s.frames.push_back(r);
}

}  // namespace app
