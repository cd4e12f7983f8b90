// Pick-up sparkles and wall bursts as a run plays them: copies warmed with the pickups, then one
// sparkle every few frames and a burst now and then, for a minute of frames.
#include <benchmark/benchmark.h>

#include "bench/frame_loop.h"
#include "content/obstacles/loot_templates.h"
#include "engine/app/engine.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/particles_pool_object.h"

namespace {

void BM_PickupEffects(benchmark::State& state) {
  engine::Engine::Instance().ResetForTests();
  {
    const engine::Prefab sparkle = content::PickUpSparkle("BenchSparkle", {0.2f, 0.9f, 0.8f, 1.f});
    const engine::Prefab burst = content::BurstFx("BenchBurst", {0.8f, 0.4f, 0.2f, 1.f});
    engine::GameObject* placer = engine::GameObject::Create("Placer");
    game::ParticlesPoolObject::Warm(sparkle, 8);
    game::ParticlesPoolObject::Warm(burst, 2);
    int frame = 0;
    auto step = [&] {
      placer->GetTransform().SetPosition({0.f, 0.f, static_cast<float>(frame) * 0.5f});
      if (frame % 6 == 0) game::ParticlesPoolObject::Spawn(sparkle, placer);
      if (frame % 90 == 0) game::ParticlesPoolObject::Spawn(burst, placer);
      ++frame;
      bench::EngineFrame();
    };
    // A first round of each effect grows nothing the measured frames would then reuse.
    for (int i = 0; i < 120; ++i) step();
    bench::MeasureFrames(state, step, 0);
    state.counters["particles"] = engine::ParticleSystem::TotalParticleCount();
  }
  engine::Engine::Instance().ResetForTests();
}
BENCHMARK(BM_PickupEffects)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
