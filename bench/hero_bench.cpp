// The hero's steering step: a drag event and the per-frame lateral and yaw update. Goal: no heap
// allocation per step, under a microsecond in release; plus a whole running hero frame for scale.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/alloc_counter.h"
#include "bench/frame_loop.h"
#include "content/characters/hero_template.h"
#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"

namespace {

// Starts from a reset engine and returns a hero already in the Following state. The pointer is
// good only until the caller's closing reset.
game::PlayersCharacter* SpawnRunningHero() {
  engine::Engine::Instance().ResetForTests();
  auto* root = engine::GameObject::Create("Main");
  game::PlayerController* pc = content::BuildPlayerController(*root);
  pc->GenerateCharacter();
  game::PlayersCharacter* hero = pc->CurrentCharacter();
  hero->SetCurrentPlayerState(game::PlayersCharacter::PlayerState::Following);
  // Ten frames pass before timing begins, which keeps first-frame work out of the figures.
  for (int i = 0; i < 10; ++i) engine::Engine::Instance().Frame(1.f / 60.f);
  return hero;
}

void BM_HeroSteeringStep(benchmark::State& state) {
  game::PlayersCharacter* hero = SpawnRunningHero();
  const auto before = bench::AllocationCount();
  std::int64_t steps = 0;
  float sign = 1.f;
  for (auto _ : state) {
    hero->TranslateAB({0.3f * sign, 0.f});
    // Calling the hero's update directly leaves the rest of the engine frame out of the
    // measurement.
    hero->Update();
    // Drags of 0.3 and -0.3 cancel in pairs, so the input does not push steadily to one side.
    sign = -sign;
    ++steps;
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(steps ? steps : 1);
  engine::Engine::Instance().ResetForTests();
}
BENCHMARK(BM_HeroSteeringStep);

void BM_HeroRunningFrame(benchmark::State& state) {
  game::PlayersCharacter* hero = SpawnRunningHero();
  float sign = 1.f;
  // No warm-up frames are requested because SpawnRunningHero has already run ten.
  bench::MeasureFrames(
      state,
      [&] {
        hero->TranslateAB({0.3f * sign, 0.f});
        bench::EngineFrame();
        sign = -sign;
      },
      0);
  engine::Engine::Instance().ResetForTests();
}
BENCHMARK(BM_HeroRunningFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
