#include "app/window_runner.h"

#include "app/frame_stats.h"
#include "app/teardown.h"

#include <SDL.h>
#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/open_url.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_renderer.h"
#include "game/sdk/channel_sdk.h"

namespace app {
namespace {
using Clock = std::chrono::steady_clock;

std::string ScreenshotPath() {
  const std::string dir = (engine::DefaultDataDir() / "screenshots").string();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::time_t now = std::time(nullptr);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  return fmt::format("{}/bulkrun-{}.png", dir, stamp);
}
}  // namespace

int RunWindow(const WindowOptions& o) {
  engine::WindowConfig cfg;
  cfg.title = o.title;
  cfg.width = o.width;
  cfg.height = o.height;
  cfg.fullscreen = o.fullscreen;
  cfg.vsync = o.vsync;
  cfg.hidden = o.hidden;
  auto window = engine::Window::Create(cfg);
  if (!window) return 1;
  if (!engine::Renderer::Init()) return 1;
  // The game draws its portrait viewport; a wider window gets bars beside it.
  const auto place = [](const engine::Window& w) {
    engine::Renderer::SetTargetSize(w.Viewport().size);
    engine::Renderer::SetPresentArea(w.Viewport().offset, w.DrawableSize());
  };
  place(*window);
  engine::UiRenderer::Install();
  engine::Renderer::overlayExtras = [] {
    const engine::Physics::Stats st = engine::Physics::GetStats();
    return fmt::format("bodies {} ({} awake)", st.bodies, st.awakeBodies);
  };
  engine::Audio::Init(o.audio);
  engine::Haptics::SetDevice([w = window.get()](float low, float high, int ms) { w->Rumble(low, high, ms); });
  // Legal pages and the store page leave for the browser; headless runs only trace them.
  game::ChannelSdk::SetUrlOpener([](const std::string& url) { return engine::OpenUrl(url); });

  engine::Engine& eng = engine::Engine::Instance();
  auto resized = window->OnResized.Subscribe([&place, w = window.get()](glm::ivec2) { place(*w); });
  auto focus = window->OnFocus.Subscribe([](bool focused) { engine::Audio::SetMuted(!focused); });
  auto keys = window->OnKey.Subscribe([w = window.get()](engine::WindowKey k) {
    switch (k) {
      case engine::WindowKey::F3:
        engine::Renderer::showStats = !engine::Renderer::showStats;
        break;
      case engine::WindowKey::F4:
        engine::Physics::SetDebugDraw(!engine::Physics::DebugDraw());
        break;
      case engine::WindowKey::F11:
        w->ToggleFullscreen();
        break;
      case engine::WindowKey::F12:
        engine::Renderer::RequestScreenshot(ScreenshotPath());
        break;
    }
  });
  // Going to the background: one frame with no time passing runs the end-of-frame services, the
  // prefs are committed for good (the app may be killed there), then the loop sleeps until the
  // window comes back, as a phone app does.
  auto minimised = window->OnMinimized.Subscribe([&eng](bool down) {
    engine::Audio::SetMuted(down);
    if (!down) return;
    eng.Frame(0.f);
    engine::Prefs::Save();
  });

  // F4: collider outlines over the view, handed to the renderer just before it draws.
  std::vector<engine::Physics::DebugLine> lines;
  const int debugHook = eng.AddHook(
      engine::FramePhase::Render,
      [&lines] {
        if (!engine::Physics::DebugDraw()) return;
        lines.clear();
        engine::Physics::CollectDebugLines(lines);
        for (const auto& l : lines) engine::Renderer::DrawLine(l.from, l.to, l.color);
      },
      900);

  bool screenshotTaken = o.screenshotFile.empty();
  int screenshotFramesLeft = -1;
  const auto start = Clock::now();
  auto last = start;
  long long framesRun = 0;
  while (!window->CloseRequested() && !eng.QuitRequested()) {
    if (window->Minimized()) {
      window->WaitEvents(100);
      last = Clock::now();  // no catch-up burst on return
      continue;
    }
    window->PollEvents();
    const auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    dt = std::clamp(dt, 0.f, 0.1f);  // a stall (debugger, drag) must not fling the game ahead
    if (o.fixedDt > 0.f) dt = o.fixedDt;
    if (o.beforeFrame) o.beforeFrame(engine::Time::GameTime() + static_cast<double>(dt) * engine::Time::TimeScale(),
                                     dt * engine::Time::TimeScale());
    FrameStats::BeginFrame();
    eng.Frame(dt);
    FrameStats::EndSimAndRender();
    window->Swap();
    FrameStats::EndFrame();

    // A run stepped by a fixed frame time (a recording) counts its own time, so a screenshot meets
    // the same moment of play whatever the machine's speed.
    ++framesRun;
    const float elapsed = o.fixedDt > 0.f ? static_cast<float>(framesRun) * o.fixedDt
                                          : std::chrono::duration<float>(Clock::now() - start).count();
    if (!screenshotTaken && elapsed >= o.screenshotAt) {
      engine::Renderer::RequestScreenshot(o.screenshotFile);
      screenshotTaken = true;
      screenshotFramesLeft = 1;  // written at the end of the next rendered frame
    } else if (screenshotFramesLeft > 0 && --screenshotFramesLeft == 0 && o.exitAfterScreenshot) {
      break;
    }
    if (o.maxSeconds > 0.f && elapsed >= o.maxSeconds) break;

    const int fps = o.targetFps > 0 ? o.targetFps : engine::Time::TargetFrameRate();
    if (fps > 0) {
      const auto frameEnd = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      const auto left = frameEnd - Clock::now();
      if (left > std::chrono::milliseconds(1))
        SDL_Delay(static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
    }
  }
  eng.RemoveHook(debugHook);
  TearDownDrawnSession();
  return eng.ExitCode();
}

}  // namespace app
