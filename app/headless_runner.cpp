#include "app/headless_runner.h"

#include "app/autoplay/autoplay_session.h"
#include "app/frame_stats.h"
#include "app/counts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "content/scenes/register_scenes.h"
#include "engine/app/engine.h"
#include "engine/app/script.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/wall_clock.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/routine/routine_script.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "engine/track/track_generator.h"
#include "content/level/level_flow_builder.h"
#include "engine/ui/ui_script.h"
#include "game/character/hero_script.h"
#include "game/player_data/player_manager.h"
#include "game/sdk/script_commands.h"
#include "game/ui/screens/main_screen_script.h"

namespace app {
namespace {
engine::Subscription g_logToTrace;
engine::Subscription g_sceneToTrace;
}  // namespace

bool StartSession(const AppOptions& o, const std::string& dataDir) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  engine::Log::OpenFile(dataDir + "/bulkrun.log");
  if (!o.traceFile.empty() && !engine::Trace::Open(o.traceFile)) {
    std::cerr << "--trace: cannot write " << o.traceFile << "\n";
    return false;
  }
  g_logToTrace = engine::Log::OnMessage.Subscribe([](const std::string& m, const std::string&, engine::LogType t) {
    engine::Trace::Emit("log", {{"type", engine::LogTypeName(t)}, {"message", m}});
  });
  g_sceneToTrace = engine::SceneManager::OnSceneLoaded.Subscribe(
      [](const std::string& name) { engine::Trace::Emit("scene_loaded", {{"scene", name}}); });
  engine::Random::Seed(o.seed);
  // A seeded run replays frame for frame: its tracks build one segment a frame, not as many as
  // this machine's clock allows.
  engine::TrackGenerator::clockPaced = false;
  if (o.clock) engine::WallClock::Pin(*o.clock);
  engine::Prefs::Open(dataDir);
  if (o.level) game::PlayerManager::SetPlayerLevel(*o.level);
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    auto& eng = engine::Engine::Instance();
    eng.AddHook(engine::FramePhase::EndOfFrame, [] { engine::Prefs::Tick(engine::Time::UnscaledDeltaTime()); });
  }
  content::RegisterScenes(content::SessionSettings{dataDir, o.configFile, o.channelFile, o.headless, true});

  std::string first = o.scene;
  if (first.empty()) first = content::FirstScene();
  if (!engine::SceneManager::Instance().Has(first)) {
    std::cerr << "--scene: no scene named " << first << "\n";
    return false;
  }
  engine::Trace::Emit("session_start", {{"seed", o.seed}, {"scene", first}, {"headless", o.headless}});
  engine::SceneManager::Instance().LoadNow(first);
  return true;
}

void EndSession() {
  // Quit handlers first, then the scene's own teardown, and only then the final commit, so
  // whatever either of them stores is saved.
  engine::Engine::Instance().Shutdown();
  engine::World::Instance().ClearScene(true);
  engine::Prefs::Shutdown();
  engine::Trace::Emit("session_end", {{"frames", engine::Time::FrameCount()}});
  g_sceneToTrace.Reset();
  g_logToTrace.Reset();
  engine::Trace::Close();
  engine::Log::OpenFile("");
}

void RegisterScriptVerbs() {
  engine::ui::RegisterUiScriptCommands();
  // After the UI's: these keep "dump ui" and add "dump routines", "dump level" and "dump hero".
  engine::RegisterRoutineScriptCommands();
  content::RegisterLevelScriptCommands();
  game::RegisterHeroScriptCommands();
  game::RegisterScriptCommands();
  game::RegisterMainScreenScriptCommands();
  autoplay::RegisterAutoplayScriptCommands();
  RegisterCountsScriptCommand();
}

std::optional<std::vector<engine::ScriptLine>> LoadScript(const std::string& file) {
  RegisterScriptVerbs();
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  auto parsed = engine::ParseScript(ss.str(), file);
  if (!parsed.Ok()) {
    std::cerr << parsed.error << "\n";
    return std::nullopt;
  }
  return std::move(parsed.lines);
}

int RunHeadless(const AppOptions& o) {
  std::string dataDir = o.dataDir.empty() ? MakeTempDataDir() : o.dataDir;
  if (dataDir.empty()) {
    std::cerr << "cannot create a temporary data directory\n";
    return 1;
  }
  // A folder the run made for itself goes when the run does, on every way out of this function.
  struct TempDirGuard {
    std::string path;
    ~TempDirGuard() {
      if (path.empty()) return;
      engine::Log::OpenFile("");
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } tempDir{o.dataDir.empty() ? dataDir : std::string()};
  std::vector<engine::ScriptLine> script;
  RegisterScriptVerbs();
  if (!o.scriptFile.empty()) {
    auto parsed = LoadScript(o.scriptFile);
    if (!parsed) return 2;
    script = std::move(*parsed);
  }
  engine::Input::SetScreenSize({static_cast<float>(o.screenW), static_cast<float>(o.screenH)});
  if (!StartSession(o, dataDir)) return 2;

  // A script that quits, or the bot, ends the run itself; anything else stops after a minute of
  // game time unless told otherwise.
  const bool endsItself =
      o.autoplay || std::any_of(script.begin(), script.end(), [](const engine::ScriptLine& l) { return l.verb == "quit"; });
  engine::ScriptPlayer player(std::move(script));
  autoplay::AutoplaySession session(o, false);
  auto& eng = engine::Engine::Instance();
  const double seconds = o.seconds ? *o.seconds : (o.frames || endsItself ? 1e18 : 60.0);
  const std::int64_t frames = o.frames ? *o.frames : INT64_MAX;
  double frozenSince = -1.0;
  while (!eng.QuitRequested() && engine::Time::FrameCount() < frames && engine::Time::GameTime() + 1e-9 < seconds) {
    const double frameTime = engine::Time::GameTime() + static_cast<double>(o.dt) * engine::Time::TimeScale();
    session.BeforeFrame(frameTime, o.dt * engine::Time::TimeScale());
    player.Tick(frameTime);
    FrameStats::BeginFrame();
    eng.Frame(o.dt);
    FrameStats::EndSimAndRender();
    FrameStats::EndFrame();
    // A frozen game clock (time scale 0) must not hang a run that is bounded in game seconds, nor
    // one that waits for a script line or the bot.
    if (engine::Time::TimeScale() != 0.f) {
      frozenSince = -1.0;
    } else if (frozenSince < 0.0) {
      frozenSince = engine::Time::RealTime();
    }
    if (frozenSince >= 0.0 && engine::Time::RealTime() > seconds * 4 + 10) break;
    if (frozenSince >= 0.0 && engine::Time::RealTime() - frozenSince > 300.0) {
      engine::Log::Warning("headless run: the game stayed paused (time scale 0) for 300 s; stopping the run");
      break;
    }
  }
  const bool written = session.End();
  int code = eng.ExitCode();
  if (code == 0 && (!written || session.Stalled())) code = 1;
  EndSession();
  return code;
}

}  // namespace app
