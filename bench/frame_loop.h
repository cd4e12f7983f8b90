#pragma once
// The steady-frame loop the engine benchmarks share: warm up, then time whole frames and report
// the heap allocations each one made.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/alloc_counter.h"
#include "engine/app/engine.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace bench {

inline void EngineFrame() { engine::Engine::Instance().Frame(1.f / 60.f); }

// `step` runs one frame (and whatever the benchmark does around it).
template <class Step>
void MeasureFrames(benchmark::State& state, Step step, int warmup = 3) {
  for (int i = 0; i < warmup; ++i) EngineFrame();
  const auto before = AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    step();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
}
inline void MeasureFrames(benchmark::State& state, int warmup = 3) { MeasureFrames(state, EngineFrame, warmup); }

// An object that updates every frame and can park a routine on a far-off wait.
class Ticker : public engine::Component {
 public:
  void Update() override { phase_ += 0.016f; }
  engine::Routine Sleeper() { co_await engine::Seconds(1e9f); }
  float phase_ = 0.f;
};

// `count` tickers under one root, the first `routines` of them each holding a waiting routine.
inline void SpawnTickers(int count, int routines) {
  engine::GameObject* root = engine::GameObject::Create("Root");
  for (int i = 0; i < count; ++i) {
    auto* t = engine::GameObject::Create("O", root)->AddComponent<Ticker>();
    if (i < routines) t->StartRoutine(t->Sleeper());
  }
}

}  // namespace bench
