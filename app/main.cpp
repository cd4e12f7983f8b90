#include <exception>
#include <iostream>

#include "app/app_options.h"
#include "app/autoplay/autoplay_session.h"
#include "app/headless_runner.h"
#include "app/window_runner.h"
#include "engine/prefs/prefs.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  app::AppOptions options;
  if (auto code = app::ParseOptions(argc, argv, options)) return *code;
  try {
    if (options.headless) return app::RunHeadless(options);
    const std::string dataDir = options.dataDir.empty() ? engine::DefaultDataDir().string() : options.dataDir;
    if (!app::StartSession(options, dataDir)) return 2;
    app::WindowOptions w;
    w.width = options.windowW;
    w.height = options.windowH;
    w.fullscreen = options.fullscreen;
    w.screenshotFile = options.screenshotFile;
    w.screenshotAt = static_cast<float>(options.screenshotAt);
    if (options.seconds) w.maxSeconds = static_cast<float>(*options.seconds);
    // A recorded run steps the game by the headless frame time so its replay meets the same frames.
    if (!options.recordFile.empty()) w.fixedDt = options.dt;
    app::autoplay::AutoplaySession session(options, true);
    w.beforeFrame = [&session](double frameTime, float dt) { session.BeforeFrame(frameTime, dt); };
    int code = app::RunWindow(w);
    if (!session.End() && code == 0) code = 1;
    app::EndSession();
    return code;
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("Unhandled: ") + e.what());
    return 1;
  }
}
