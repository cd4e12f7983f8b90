#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/app/engine.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace {

// A brick's short wait: off, 0.2 s, on.
class Pane : public engine::Component {
 public:
  engine::Routine Blink() {
    lit = false;
    co_await engine::Seconds(0.2f);
    lit = true;
  }
  bool lit = true;
};

// A wall burst: forty objects that never ran a routine start one each in the same frame, then
// run to its end. Only the starts are counted: they should take frames and slots the scheduler
// already keeps, however fresh the owners are.
void BM_BurstOfRoutinesOnFreshOwners(benchmark::State& state) {
  constexpr int kBricks = 40;
  auto& eng = engine::Engine::Instance();
  eng.ResetForTests();
  engine::GameObject* root = engine::GameObject::Create("Wall");
  std::vector<Pane*> panes;
  std::uint64_t startAllocs = 0;
  std::int64_t started = 0;
  for (auto _ : state) {
    state.PauseTiming();
    panes.clear();
    for (int i = 0; i < kBricks; ++i) panes.push_back(engine::GameObject::Create("Brick", root)->AddComponent<Pane>());
    eng.Frame(1.f / 60.f);  // their Awake and Start
    state.ResumeTiming();
    const auto before = bench::AllocationCount();
    for (Pane* p : panes) p->StartRoutine(p->Blink());
    startAllocs += bench::AllocationCount() - before;
    started += kBricks;
    for (int f = 0; f < 14; ++f) eng.Frame(1.f / 60.f);
    state.PauseTiming();
    for (Pane* p : panes) engine::Destroy(p->gameObject());
    eng.Frame(1.f / 60.f);
    state.ResumeTiming();
  }
  state.counters["allocs_per_start"] = static_cast<double>(startAllocs) / static_cast<double>(started ? started : 1);
  eng.ResetForTests();
}
BENCHMARK(BM_BurstOfRoutinesOnFreshOwners)->Unit(benchmark::kMicrosecond);

}  // namespace
