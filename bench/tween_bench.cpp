/*
 * Measures the tween system under steady load and under constant turnover. The steady benchmarks
 * start 1,000 looping tweens, alone or beside updating objects and routines, and hand the timing
 * to bench::MeasureFrames. The turnover benchmark starts 100 zero-length tweens before each frame
 * and counts heap allocations per tween. The engine and the tween pool are global, so each
 * benchmark resets the engine and kills all tweens on entry and again on exit.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "bench/frame_loop.h"
#include "engine/app/engine.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

namespace {

class Gauge : public engine::Component {
 public:
  float fill = 0.f;
};

// 1,000 running tweens of the kinds the game uses most: moves, one-axis moves, punches on a loop,
// scale pulses and fill setters bound to a component.
void StartTweens(engine::GameObject* root, int count) {
  using engine::Tween;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* o = engine::GameObject::Create("T", root);
    // Five kinds in rotation, so 1,000 tweens make 200 of each. All of them loop with -1, which
    // keeps the load constant while frames are measured.
    switch (i % 5) {
      case 0:
        Tween::LocalMove(o->transform(), {1.f, 2.f, 3.f}, 0.7f).SetLoops(-1, engine::LoopType::Yoyo);
        break;
      case 1:
        Tween::LocalMoveX(o->transform(), 4.f, 0.5f)
            .SetEase(engine::Ease::OutCubic)
            .SetLoops(-1, engine::LoopType::Yoyo);
        break;
      case 2:
        Tween::Scale(o->transform(), 1.15f, 0.3f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
        break;
      case 3:
        Tween::PunchScale(o->transform(), glm::vec3(0.15f), 0.3f).SetLoops(-1);
        break;
      default: {
        Gauge* g = o->AddComponent<Gauge>();
        // The setter writes through a raw Gauge pointer. SetTarget ties the tween to that
        // component.
        Tween::Float(0.f, 1.f, 0.4f, [g](float v) { g->fill = v; }).SetTarget(g).SetLoops(-1, engine::LoopType::Yoyo);
        break;
      }
    }
  }
}

void BM_Frame1kTweens(benchmark::State& state) {
  auto& eng = engine::Engine::Instance();
  eng.ResetForTests();
  engine::Tween::KillAll();
  StartTweens(engine::GameObject::Create("Root"), 1000);
  bench::MeasureFrames(state);
  // Read before KillAll, which would leave nothing to count.
  state.counters["tweens"] = engine::Tween::ActiveCount();
  engine::Tween::KillAll();
  eng.ResetForTests();
}
BENCHMARK(BM_Frame1kTweens)->Unit(benchmark::kMicrosecond);

// The whole steady frame: 10,000 updating objects, 1,000 waiting routines and 1,000 tweens.
void BM_Frame10kObjects1kRoutines1kTweens(benchmark::State& state) {
  auto& eng = engine::Engine::Instance();
  eng.ResetForTests();
  engine::Tween::KillAll();
  bench::SpawnTickers(10000, 1000);
  StartTweens(engine::GameObject::Create("Tweens"), 1000);
  bench::MeasureFrames(state);
  engine::Tween::KillAll();
  eng.ResetForTests();
}
BENCHMARK(BM_Frame10kObjects1kRoutines1kTweens)->Unit(benchmark::kMicrosecond);

// Short tweens started and finished every frame (pickups popping, coins flying): once the pool has
// grown, starting one should not touch the heap when its callbacks capture little.
void BM_StartAndFinishTweens(benchmark::State& state) {
  auto& eng = engine::Engine::Instance();
  eng.ResetForTests();
  engine::Tween::KillAll();
  // Room for more than twice the 100 tweens that each frame starts.
  engine::Tween::Reserve(256);
  engine::GameObject* root = engine::GameObject::Create("Root");
  std::vector<engine::GameObject*> objs;
  for (int i = 0; i < 100; ++i) objs.push_back(engine::GameObject::Create("P", root));
  // The completion callbacks hold a reference to this local, so no tween may outlive the function.
  // KillAll at the end sees to that.
  int done = 0;
  auto frame = [&] {
    // A duration of zero lets each tween finish in the engine frame that follows, so the number
    // alive does not grow from one iteration to the next.
    for (engine::GameObject* o : objs)
      engine::Tween::PunchScale(o->transform(), glm::vec3(0.2f), 0.f).OnComplete([&done] { ++done; });
    eng.Frame(1.f / 60.f);
  };
  // Three frames outside the count let the pool and other reused storage grow first, so the figure
  // shows the steady cost.
  for (int i = 0; i < 3; ++i) frame();
  const auto before = bench::AllocationCount();
  std::int64_t started = 0;
  for (auto _ : state) {
    frame();
    started += static_cast<std::int64_t>(objs.size());
  }
  state.counters["allocs_per_tween"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(started ? started : 1);
  benchmark::DoNotOptimize(done);
  engine::Tween::KillAll();
  eng.ResetForTests();
}
BENCHMARK(BM_StartAndFinishTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
