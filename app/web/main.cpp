// The browser's entry point: the page's address gives the command line, the browser's animation
// frames drive the loop, and the save lives in IndexedDB under /save (mounted and read by pre.js
// before main runs, written back after each commit).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/autoplay/autoplay_session.h"
#include "app/headless_runner.h"
#include "app/teardown.h"
#include "engine/app/engine.h"
#include "engine/app/script.h"
#include "engine/audio/audio.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/time.h"
#include "engine/haptics/haptics.h"
#include "engine/platform/open_url.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_renderer.h"
#include "engine/core/trace.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/channel_sdk.h"

namespace {
constexpr const char* kSaveDir = "/save";

// Everything the loop needs lives here: main returns to the browser once the loop is set up.
struct WebGame {
  app::AppOptions options;
  std::unique_ptr<app::autoplay::AutoplaySession> session;
  std::unique_ptr<engine::Window> window;
  std::vector<engine::Subscription> subscriptions;
  double last = 0.0;  // ms, the page's clock
  float fixedDt = 0.f;
  int stepsPerDraw = 1;  // > 1 (with a fixed step): frames the page plays per animation frame, drawing the last
  bool draw = true;
  bool firstFrame = true;
  int drawHook = 0;
};
WebGame* g_game = nullptr;

// One page-side copy to IndexedDB at a time; a commit during a copy asks for one more after it.
EM_JS(void, PersistSave, (), {
  if (Module.persisting) {
    Module.persistAgain = true;
    return;
  }
  Module.persisting = true;
  FS.syncfs(false, function(err) {
    Module.persisting = false;
    if (err) console.warn("save: IndexedDB refused the write; it is kept for the next commit", err);
    if (err || Module.persistAgain) {
      Module.persistAgain = false;
      _bulkrun_persist_again();
    } else if (Module.onSaved) {
      Module.onSaved();
    }
  });
});

// What a visit found in the save and what it leaves there: a reload must meet the same wallet.
void TraceSave(const char* event) {
  engine::Trace::Emit(event, {{"coins", game::Get(game::Keys::CoinsAmount)},
                              {"level", game::Get(game::Keys::CurrentPlayerLevel)}});
}

EM_JS(double, PageFixedStep, (), { return Module.fixedStep || 0; });
EM_JS(int, PageStepsPerDraw, (), { return Module.stepsPerDraw || 1; });
// The game's own share of a frame (update and GL submission), beside the page's frame interval.
EM_JS(void, ReportFrameWork, (double ms), {
  var work = window.bulkrun && window.bulkrun.frameWork;
  if (!work) return;
  work.push(ms);
  if (work.length > 600) work.shift();
});
EM_JS(void, ReportFirstFrame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, ReportExit, (int code), {
  if (Module.onExit) Module.onExit(code);
});

void Shutdown(int code) {
  emscripten_cancel_main_loop();
  WebGame& g = *g_game;
  engine::Engine& eng = engine::Engine::Instance();
  eng.RemoveHook(g.drawHook);
  app::TearDownDrawnSession();
  if (!g.session->End() && code == 0) code = 1;
  TraceSave("save_left");
  app::EndSession();
  g.subscriptions.clear();
  g.window.reset();
  PersistSave();
  ReportExit(code);
}

void Frame() {
  WebGame& g = *g_game;
  engine::Engine& eng = engine::Engine::Instance();
  try {
    g.window->PollEvents();
    const double now = emscripten_get_now();
    if (g.window->Minimized()) {
      g.last = now;  // no catch-up burst on return
      return;
    }
    float dt = static_cast<float>((now - g.last) / 1000.0);
    g.last = now;
    dt = std::clamp(dt, 0.f, 0.1f);
    if (g.fixedDt > 0.f) dt = g.fixedDt;
    const int steps = g.fixedDt > 0.f ? g.stepsPerDraw : 1;
    for (int i = 0; i < steps && !eng.QuitRequested(); ++i) {
      g.draw = i == steps - 1;
      g.session->BeforeFrame(engine::Time::GameTime() + static_cast<double>(dt) * engine::Time::TimeScale(),
                             dt * engine::Time::TimeScale());
      eng.Frame(dt);
    }
    g.draw = true;
    ReportFrameWork(emscripten_get_now() - now);
    if (g.firstFrame) {
      g.firstFrame = false;
      ReportFirstFrame();
    }
    if (eng.QuitRequested()) Shutdown(eng.ExitCode());
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("Unhandled: ") + e.what());
    Shutdown(1);
  }
}

int Start(int argc, char** argv) {
  g_game = new WebGame();
  WebGame& g = *g_game;
  if (auto code = app::ParseOptions(argc, argv, g.options)) return *code;
  if (!app::StartSession(g.options, kSaveDir)) return 2;
  TraceSave("save_found");
  g.fixedDt = static_cast<float>(PageFixedStep());
  g.session = std::make_unique<app::autoplay::AutoplaySession>(g.options, false);

  engine::WindowConfig cfg;
  g.window = engine::Window::Create(cfg);
  if (!g.window) return 1;
  g.stepsPerDraw = std::clamp(PageStepsPerDraw(), 1, 60);
  // The renderer is drawn from a hook of ours, so a fast-forwarded page draws only its last step.
  if (!engine::Renderer::Init(false)) return 1;
  g.drawHook = engine::Engine::Instance().AddHook(
      engine::FramePhase::Render, [] {
        if (g_game->draw) engine::Renderer::RenderFrame();
      },
      1000);
  engine::Renderer::SetTargetSize(g.window->DrawableSize());
  engine::UiRenderer::Install();
  engine::Audio::Init(true);
  engine::Haptics::SetDevice([w = g.window.get()](float low, float high, int ms) { w->Rumble(low, high, ms); });
  game::ChannelSdk::SetUrlOpener([](const std::string& url) { return engine::OpenUrl(url); });

  engine::Engine& eng = engine::Engine::Instance();
  g.subscriptions.push_back(g.window->OnResized.Subscribe([](glm::ivec2 d) { engine::Renderer::SetTargetSize(d); }));
  g.subscriptions.push_back(g.window->OnFocus.Subscribe([](bool focused) { engine::Audio::SetMuted(!focused); }));
  // A hidden tab may be closed without another frame: run one frame with no time passing for the
  // end-of-frame services and commit for good, as the desktop does when minimised.
  g.subscriptions.push_back(g.window->OnMinimized.Subscribe([&eng](bool down) {
    engine::Audio::SetMuted(down);
    if (!down) return;
    eng.Frame(0.f);
    engine::Prefs::Save();
  }));
  g.subscriptions.push_back(engine::Prefs::OnCommitted.Subscribe([](engine::Durability) { PersistSave(); }));
  g.last = emscripten_get_now();
  emscripten_set_main_loop(Frame, 0, EM_FALSE);
  return 0;
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void bulkrun_persist_again() { PersistSave(); }
// The page's tests compare the interface laid out here with the desktop build's `dump ui`.
extern "C" EMSCRIPTEN_KEEPALIVE void bulkrun_dump_ui() {
  if (const engine::ScriptCommands::Command* dump = engine::ScriptCommands::Find("dump"); dump && dump->run)
    dump->run({"ui"});
}

int main(int argc, char** argv) {
  // The page's files are packed into the virtual file system's root; there is no executable
  // folder to look beside.
  engine::SetAssetRoot("/assets");
  try {
    const int code = Start(argc, argv);
    if (code != 0) ReportExit(code);
    return code;
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("Unhandled: ") + e.what());
    ReportExit(1);
    return 1;
  }
}
