/*
 * Measures two costs of generated tracks. The first benchmark makes a level template whose
 * segments create placers, lets a TrackGenerator build it over engine frames, and records average
 * and worst frame time plus allocations. Each placer copies one shared obstacle prefab when it
 * starts, so the work comes both from the generator and from the components it brings in. The
 * second benchmark appends pieces to a bare TrackPath and samples it in small steps, with no
 * engine frames involved.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/alloc_counter.h"
#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/track/track_generator.h"

namespace {

// What a placer does when its segment starts: copy a small obstacle template onto itself.
class BenchPlacer : public engine::Component {
 public:
  // Keeps only the pointer, so the prefab must outlive every placer. The static in Obstacle()
  // does.
  explicit BenchPlacer(const engine::Prefab* obstacle) : obstacle_(obstacle) {}
  void Start() override { engine::Instantiate(*obstacle_, gameObject()); }

 private:
  const engine::Prefab* obstacle_;
};

class BenchObstacle : public engine::Component {};

const engine::Prefab& Obstacle() {
  // Built on the first call and shared from then on, so placers in all iterations copy the same
  // template.
  static const engine::Prefab p("Obstacle", [](engine::GameObject& root) {
    root.AddComponent<BenchObstacle>();
    engine::GameObject::Create("Mesh", &root);
  });
  return p;
}

engine::TrackTemplate Level(int segments, int placers) {
  engine::TrackSequence road;
  road.name = "Road";
  for (int i = 0; i < segments; ++i) {
    engine::TrackSegmentTemplate t;
    // Bends come at i = 1, 5, 9 and so on with 25, and at i = 3, 7, 11 with -25, so they cancel
    // out over every four segments.
    t.piece = {30.f, (i % 4 == 1) ? 25.f : (i % 4 == 3 ? -25.f : 0.f), (i % 3 == 0) ? 2.f : 0.f};
    // The builder is stored in the prefab and can run after Level returns, so it captures by
    // value. The length is read here, before t is moved into the list.
    t.prefab = engine::Prefab("Segment", [placers, len = t.piece.length](engine::GameObject& root) {
      engine::GameObject::Create("Road", &root);
      for (int k = 0; k < placers; ++k) {
        engine::GameObject* p = engine::GameObject::Create("Placer", &root);
        // Five columns at x = -4, -2, 0, 2 and 4, spread evenly along the piece. With 60 placers
        // the last sits at 59/60 of the length.
        p->GetTransform().SetLocalPosition({static_cast<float>(k % 5) * 2.f - 4.f, 0.f, len * k / placers});
        p->AddComponent<BenchPlacer>(&Obstacle());
      }
    });
    road.segments.push_back(std::move(t));
  }
  engine::TrackTemplate tpl;
  tpl.name = "BenchTrack";
  tpl.layouts.push_back({"Level", {road}});
  return tpl;
}

// A whole level built from StartGeneration until every placer has started; the goal is a few
// milliseconds of generation per frame, since the build is spread over frames.
void BM_TrackBuild40SegmentsOf60Placers(benchmark::State& state) {
  auto& eng = engine::Engine::Instance();
  const engine::TrackTemplate tpl = Level(40, 60);
  double totalMs = 0.0, worstMs = 0.0;
  std::int64_t frames = 0;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Clearing the previous level happens while the clock is paused, so an iteration pays only for
    // its own build.
    eng.ResetForTests();
    auto* g = engine::GameObject::Create("Generator")->AddComponent<engine::TrackGenerator>(tpl);
    g->initialSegments = 40;
    state.ResumeTiming();
    const auto before = bench::AllocationCount();
    // Taken before StartGeneration, so the first frame's sample includes that call.
    auto t0 = std::chrono::steady_clock::now();
    g->StartGeneration();
    // One frame past ready, so the last segment's placers have started too.
    for (int extra = 1; extra >= 0;) {
      eng.Frame(1.f / 60.f);
      const auto t1 = std::chrono::steady_clock::now();
      const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
      totalMs += ms;
      worstMs = std::max(worstMs, ms);
      ++frames;
      t0 = t1;
      if (g->Ready()) --extra;
    }
    allocs += bench::AllocationCount() - before;
    benchmark::DoNotOptimize(g->SegmentCount());
  }
  eng.ResetForTests();
  state.counters["frames_per_level"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["ms_per_frame"] = totalMs / static_cast<double>(frames ? frames : 1);
  state.counters["worst_frame_ms"] = worstMs;
  state.counters["allocs_per_level"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TrackBuild40SegmentsOf60Placers)->Unit(benchmark::kMillisecond);

// The follower's per-frame cost on a long built track.
void BM_TrackPathEvaluate(benchmark::State& state) {
  engine::TrackPath path;
  for (int i = 0; i < 40; ++i) path.Append({30.f, (i % 2) ? 20.f : -20.f, (i % 3) ? 1.f : -1.f});
  float d = 0.f;
  const float length = path.Length();
  for (auto _ : state) {
    d += 0.37f;
    // One subtraction is enough because a step is far shorter than the track, so d stays above 0
    // and at most length.
    if (d > length) d -= length;
    benchmark::DoNotOptimize(path.Evaluate(d));
  }
}
BENCHMARK(BM_TrackPathEvaluate);

}  // namespace
