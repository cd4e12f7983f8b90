#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/app/engine.h"
#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace {

class Mover : public engine::Component {
 public:
  void Update() override { phase_ += 0.016f; }
  engine::Routine Sleeper() { co_await engine::Seconds(1e9f); }
  float phase_ = 0.f;
};

// A steady frame: 10,000 objects with an updating component and 1,000 routines waiting on time.
void BM_Frame10kObjects1kRoutines(benchmark::State& state) {
  auto& eng = engine::Engine::Instance();
  eng.ResetForTests();
  engine::GameObject* root = engine::GameObject::Create("Root");
  for (int i = 0; i < 10000; ++i) {
    auto* m = engine::GameObject::Create("O", root)->AddComponent<Mover>();
    if (i < 1000) m->StartRoutine(m->Sleeper());
  }
  for (int i = 0; i < 3; ++i) eng.Frame(1.f / 60.f);
  const auto before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    eng.Frame(1.f / 60.f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
  eng.ResetForTests();
}
BENCHMARK(BM_Frame10kObjects1kRoutines)->Unit(benchmark::kMicrosecond);

void BM_Raise100Subscribers(benchmark::State& state) {
  engine::Event<int> ev;
  std::vector<engine::Subscription> subs;
  int sink = 0;
  for (int i = 0; i < 100; ++i) subs.push_back(ev.Subscribe([&sink](int v) { sink += v; }));
  const auto before = bench::AllocationCount();
  for (auto _ : state) ev.Raise(1);
  state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before);
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Raise100Subscribers);

}  // namespace
