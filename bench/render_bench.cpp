// Frame cost of a busy scene: 2,000 mesh renderers, 500 particles and 300 interface elements,
// plus the start-up cost of synthesising every sound. Draw calls are reported as a counter
// (goal: under 150; CPU build + submit under 2 ms in the release build).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <memory>

#include "content/sounds/sound_bank.h"
#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/batch2d.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace {
using namespace engine;

struct Scene {
  std::unique_ptr<Window> window;
  Subscription ui;
  TexturePtr atlas;
  bool ok = false;
  Scene() = default;
  Scene(Scene&&) = default;
  // Objects and GL names go while the context is still current.
  ~Scene() {
    if (!window) return;
    World::Instance().ClearScene(true);
    Renderer::Shutdown();
  }
};

Scene& BusyScene() {
  static Scene s = [] {
    Scene sc;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sc.window = Window::Create({.title = "bench", .width = 540, .height = 960, .vsync = false, .hidden = true});
    if (!sc.window || !Renderer::Init()) return sc;
    Renderer::SetTargetSize(sc.window->DrawableSize());
    Input::SetScreenSize(glm::vec2(sc.window->DrawableSize()));
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>();
    cam->GetTransform().SetPosition({0, 8, -12});
    cam->GetTransform().SetRotation(QuatFromEuler({25, 0, 0}));
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetRotation(QuatFromEuler({40, -30, 0}));
    // A level's worth of props: a dozen shapes, a handful of materials, per-object tints.
    std::vector<MeshPtr> shapes = {meshes::Box({1, 1, 1}), meshes::RoundedBox({1, 1, 1}, 0.2f, 2), meshes::Sphere(0.5f, 12, 8),
                                   meshes::Capsule(0.3f, 1.2f, 12, 3), meshes::Cylinder(0.4f, 1.f, 12), meshes::Cone(0.4f, 1.f, 12)};
    std::vector<MaterialPtr> mats;
    for (int i = 0; i < 5; ++i) mats.push_back(std::make_shared<Material>(ShaderKind::Lit, "M" + std::to_string(i)));
    for (int i = 0; i < 2000; ++i) {
      auto* r = GameObject::Create("Prop")->AddComponent<MeshRenderer>(shapes[static_cast<std::size_t>(i) % shapes.size()],
                                                                       mats[static_cast<std::size_t>(i / 7) % mats.size()]);
      r->PropertyBlock().SetColor("_Color", {0.3f + 0.1f * static_cast<float>(i % 7), 0.5f, 0.6f, 1});
      r->transform()->SetPosition({static_cast<float>(i % 20) - 10.f, 0, static_cast<float>(i / 20)});
    }
    for (int i = 0; i < 5; ++i) {
      auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
      ps->rateOverTime = 0;
      ps->startLifetime = {1e6f, 1e6f};
      ps->Emit(100);
      ps->transform()->SetPosition({static_cast<float>(i) * 3.f - 6.f, 1, 5});
    }
    sc.atlas = std::make_shared<Texture>("UiAtlas", 64, 64);
    sc.atlas->Fill({1, 1, 1, 1});
    sc.ui = Batch2D::OnDraw.Subscribe([atlas = sc.atlas](Batch2D& b) {
      const Sprite panel{atlas, {0, 0, 0.5f, 0.5f}, {8, 8, 8, 8}, {32, 32}};
      for (int i = 0; i < 300; ++i) {
        const float x = static_cast<float>(i % 10) * 50.f, y = static_cast<float>(i / 10) * 30.f;
        switch (i % 3) {
          case 0: b.DrawSliced(panel, {x, y, 48, 28}, {0.2f, 0.6f, 0.3f, 1}); break;
          case 1: b.DrawFilled(panel, {x, y, 48, 28}, {1, 0.5f, 0, 1}, FillMethod::Horizontal, 0.6f); break;
          default: b.DrawText("x1.5", {x, y, 48, 28}, {.size = 18}); break;
        }
      }
    });
    sc.ok = true;
    return sc;
  }();
  return s;
}

void BM_FrameBuildAndSubmit(benchmark::State& state) {
  Scene& s = BusyScene();
  if (!s.ok) {
    state.SkipWithError("no GLES 3 context (SDL_VIDEODRIVER=offscreen needs Mesa EGL)");
    return;
  }
  for (auto _ : state) Renderer::RenderFrame();
  glFinish();
  state.counters["draw_calls"] = Renderer::Stats().drawCalls;
  state.counters["mesh_renderers"] = Renderer::Stats().meshRenderers;
  state.counters["particles"] = Renderer::Stats().particles;
  state.counters["ui_elements"] = Renderer::Stats().uiElements;
}
BENCHMARK(BM_FrameBuildAndSubmit)->Unit(benchmark::kMillisecond);

// The CPU half alone: collect, sort and build instance data.
void BM_FrameBuildOnly(benchmark::State& state) {
  Scene& s = BusyScene();
  if (!s.ok) {
    state.SkipWithError("no GLES 3 context");
    return;
  }
  for (auto _ : state) Renderer::BuildFrameForBenchmark();
}
BENCHMARK(BM_FrameBuildOnly)->Unit(benchmark::kMillisecond);

void BM_Interface300Elements(benchmark::State& state) {
  Scene& s = BusyScene();
  (void)s;
  Batch2D& b = Batch2D::Instance();
  for (auto _ : state) {
    Batch2D::OnDraw.Raise(b);
    benchmark::DoNotOptimize(b.Vertices().data());
    state.counters["ui_draw_calls"] = b.DrawCallCount();
    b.Clear();
  }
}
BENCHMARK(BM_Interface300Elements)->Unit(benchmark::kMicrosecond);

// Start-up synthesis of every effect and music loop (goal: well under 100 ms).
void BM_SynthesiseAllSounds(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& n : content::SoundBank::EffectNames()) benchmark::DoNotOptimize(content::SoundBank::Make(n));
    for (const auto& n : content::SoundBank::MusicNames()) benchmark::DoNotOptimize(content::SoundBank::Make(n));
  }
}
BENCHMARK(BM_SynthesiseAllSounds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
