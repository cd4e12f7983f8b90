// Sampling cost of the animation player: 60 rigged people, each with a full-body clip and a
// masked upper-body clip, as a crowded level shows them. Goal: under 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/frame_loop.h"
#include "content/characters/humanoid_rig.h"
#include "engine/animation/animation_player.h"
#include "engine/app/engine.h"
#include "engine/scene/game_object.h"

namespace {

class QuietFeet : public engine::Component, public engine::AnimationEventReceiver {
 public:
  bool OnAnimationEvent(const engine::AnimationEvent&) override { return true; }
};

std::vector<engine::AnimationPlayer*> SpawnCrowd(int count) {
  std::vector<engine::AnimationPlayer*> players;
  const engine::ClipPtr run = engine::AnimationClips::Get("Run");
  const engine::ClipPtr flex = engine::AnimationClips::Get("FinalFlex");
  for (int i = 0; i < count; ++i) {
    engine::GameObject* g = engine::Instantiate(content::HumanoidPrefab());
    g->GetTransform().SetLocalPosition({static_cast<float>(i % 10) * 2.f, 0.f, static_cast<float>(i / 10) * 2.f});
    g->AddComponent<QuietFeet>();
    auto* p = g->GetComponent<engine::AnimationPlayer>();
    p->Play(run)->SetNormalizedTime(static_cast<float>(i) / static_cast<float>(count));
    p->Play(flex, 1);
    players.push_back(p);
  }
  return players;
}

void BM_SixtyRigsTwoLayers(benchmark::State& state) {
  engine::Engine::Instance().ResetForTests();
  SpawnCrowd(60);
  bench::MeasureFrames(state, 10);
  engine::Engine::Instance().ResetForTests();
}
BENCHMARK(BM_SixtyRigsTwoLayers)->Unit(benchmark::kMicrosecond);

// The same crowd with cross-fades always in flight on both layers (two clips sampled per layer).
void BM_SixtyRigsTwoLayersCrossFading(benchmark::State& state) {
  engine::Engine::Instance().ResetForTests();
  auto players = SpawnCrowd(60);
  const engine::ClipPtr clips0[] = {engine::AnimationClips::Get("Run"), engine::AnimationClips::Get("Walk")};
  const engine::ClipPtr clips1[] = {engine::AnimationClips::Get("FinalFlex"), engine::AnimationClips::Get("Idle")};
  int frame = 0;
  for (auto _ : state) {
    if (frame % 20 == 0) {
      const int k = (frame / 20) % 2;
      for (auto* p : players) {
        p->CrossFade(clips0[k], 0.5f);
        p->CrossFade(clips1[k], 0.5f, 1);
      }
    }
    ++frame;
    engine::Engine::Instance().Frame(1.f / 60.f);
  }
  engine::Engine::Instance().ResetForTests();
}
BENCHMARK(BM_SixtyRigsTwoLayersCrossFading)->Unit(benchmark::kMicrosecond);

}  // namespace
