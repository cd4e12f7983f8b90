// Frame cost of a busy scene: 2,000 mesh renderers, 500 particles and 300 interface elements,
// plus the start-up cost of synthesising every sound. Draw calls are reported as a counter
// (goal: under 150; CPU build + submit under 2 ms in the release build).
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "bench/alloc_counter.h"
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

// One hidden window and context for the process; the renderer is driven by hand so the other
// benchmarks' frames do not draw.
struct Context {
  std::unique_ptr<Window> window;
  bool ok = false;
  ~Context() {
    if (window) Renderer::Shutdown();
  }
};

Context& Gl() {
  static Context c;
  static bool tried = false;
  if (!tried) {
    tried = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    c.window = Window::Create({.title = "bench", .width = 540, .height = 960, .vsync = false, .hidden = true});
    c.ok = c.window && Renderer::Init(false);
    if (c.ok) Renderer::SetTargetSize(c.window->DrawableSize());
  }
  return c;
}

// The busy frame, built for one benchmark and cleared after it.
struct BusyScene {
  Subscription ui;
  TexturePtr atlas;
  BusyScene() {
    Engine::Instance().ResetForTests();
    Input::SetScreenSize(glm::vec2(Renderer::TargetSize()));
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>();
    cam->GetTransform().SetPosition({0, 8, -12});
    cam->GetTransform().SetRotation(QuatFromEuler({25, 0, 0}));
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetRotation(QuatFromEuler({40, -30, 0}));
    // A level's worth of props: a few shapes, a handful of materials, per-object tints.
    std::vector<MeshPtr> shapes = {meshes::Box({1, 1, 1}),          meshes::RoundedBox({1, 1, 1}, 0.2f, 2),
                                   meshes::Sphere(0.5f, 12, 8),     meshes::Capsule(0.3f, 1.2f, 12, 3),
                                   meshes::Cylinder(0.4f, 1.f, 12), meshes::Cone(0.4f, 1.f, 12)};
    std::vector<MaterialPtr> mats;
    for (int i = 0; i < 5; ++i) mats.push_back(std::make_shared<Material>(ShaderKind::Lit, "M" + std::to_string(i)));
    for (int i = 0; i < 2000; ++i) {
      auto* r = GameObject::Create("Prop")->AddComponent<MeshRenderer>(
          shapes[static_cast<std::size_t>(i) % shapes.size()], mats[static_cast<std::size_t>(i / 7) % mats.size()]);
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
    atlas = std::make_shared<Texture>("UiAtlas", 64, 64);
    atlas->Fill({1, 1, 1, 1});
    ui = Batch2D::OnDraw.Subscribe([tex = atlas](Batch2D& b) {
      const Sprite panel{tex, {0, 0, 0.5f, 0.5f}, {8, 8, 8, 8}, {32, 32}};
      for (int i = 0; i < 300; ++i) {
        const float x = static_cast<float>(i % 10) * 50.f, y = static_cast<float>(i / 10) * 30.f;
        switch (i % 3) {
          case 0:
            b.DrawSliced(panel, {x, y, 48, 28}, {0.2f, 0.6f, 0.3f, 1});
            break;
          case 1:
            b.DrawFilled(panel, {x, y, 48, 28}, {1, 0.5f, 0, 1}, FillMethod::Horizontal, 0.6f);
            break;
          default:
            b.DrawText("x1.5", {x, y, 48, 28}, {.size = 18});
            break;
        }
      }
    });
  }
  ~BusyScene() {
    ui.Reset();
    Batch2D::Instance().Clear();
    Engine::Instance().ResetForTests();
  }
};

void BM_FrameBuildAndSubmit(benchmark::State& state) {
  if (!Gl().ok) {
    state.SkipWithError("no GLES 3 context (SDL_VIDEODRIVER=offscreen needs Mesa EGL)");
    return;
  }
  BusyScene scene;
  Renderer::RenderFrame();  // warm: first uploads and the driver's shader variants
  const auto before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    Renderer::RenderFrame();
    ++frames;
  }
  glFinish();
  // Ours and whatever the GL driver asks of operator new inside its calls.
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
  state.counters["draw_calls"] = Renderer::Stats().drawCalls;
  state.counters["mesh_renderers"] = Renderer::Stats().meshRenderers;
  state.counters["particles"] = Renderer::Stats().particles;
  state.counters["ui_elements"] = Renderer::Stats().uiElements;
}
BENCHMARK(BM_FrameBuildAndSubmit)->Unit(benchmark::kMillisecond);

// The CPU half alone: collect, sort and build instance data.
void BM_FrameBuildOnly(benchmark::State& state) {
  BusyScene scene;  // needs no context
  Renderer::BuildFrameForBenchmark();
  const auto before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    Renderer::BuildFrameForBenchmark();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_FrameBuildOnly)->Unit(benchmark::kMillisecond);

void BM_Interface300Elements(benchmark::State& state) {
  BusyScene scene;
  Batch2D& b = Batch2D::Instance();
  Batch2D::OnDraw.Raise(b);
  b.Clear();
  const auto before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    Batch2D::OnDraw.Raise(b);
    benchmark::DoNotOptimize(b.Vertices().data());
    state.counters["ui_draw_calls"] = b.DrawCallCount();
    b.Clear();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_Interface300Elements)->Unit(benchmark::kMicrosecond);

// Start-up synthesis of every effect, and of the four music loops (goal: well under 100 ms).
void BM_SynthesiseEffects(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& n : content::SoundBank::EffectNames()) benchmark::DoNotOptimize(content::SoundBank::Make(n));
}
BENCHMARK(BM_SynthesiseEffects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SynthesiseMusic(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& n : content::SoundBank::MusicNames()) benchmark::DoNotOptimize(content::SoundBank::Make(n));
}
BENCHMARK(BM_SynthesiseMusic)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
