/*
 * Times a whole engine frame over a large object tree and the raising of one event to many
 * listeners.
 */
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/frame_loop.h"
#include "engine/app/engine.h"
#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace {

// A steady frame: 10,000 objects with an updating component and 1,000 routines waiting on time.
void BM_Frame10kObjects1kRoutines(benchmark::State& state) {
  auto& eng = engine::Engine::Instance();
  eng.ResetForTests();
  bench::SpawnTickers(10000, 1000);
  bench::MeasureFrames(state);
  eng.ResetForTests();
}
BENCHMARK(BM_Frame10kObjects1kRoutines)->Unit(benchmark::kMicrosecond);

void BM_Raise100Subscribers(benchmark::State& state) {
  engine::Event<int> ev;
  std::vector<engine::Subscription> subs;
  int sink = 0;
  for (int i = 0; i < 100; ++i) subs.push_back(ev.Subscribe([&sink](int v) { sink += v; }));
  // Read after the subscriptions are made, so only allocations during the raises count. The figure
  // is a total for the timed loop, not a per-raise average, and subs keeps the handlers'
  // subscriptions held throughout.
  const auto before = bench::AllocationCount();
  for (auto _ : state) ev.Raise(1);
  state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before);
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Raise100Subscribers);

}  // namespace
