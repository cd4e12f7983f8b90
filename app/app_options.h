#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct AppOptions {
  bool headless = false;
  float dt = 1.f / 60.f;
  std::optional<std::int64_t> frames;
  std::optional<double> seconds;
  std::uint64_t seed = 1;
  std::string dataDir;  // empty: the player's data dir (window) or a fresh temporary one (headless)
  std::string configFile;
  std::string channelFile;
  std::string scriptFile;
  std::string traceFile;
  int screenW = 1080;
  int screenH = 1920;
  int windowW = 540;
  int windowH = 960;
  bool fullscreen = false;
  std::string screenshotFile;
  double screenshotAt = 1.0;
  std::optional<int> level;  // overrides the stored player level for this run
  std::string scene;  // empty: the first registered of Boot, Demo
  bool autoplay = false;  // the bot plays
  int levels = 1;         // with autoplay: attempts to play before quitting
  std::string reportFile;  // with autoplay: the balance table, markdown
  std::string human;       // with autoplay: a profile of assets/autoplay/humans.json; empty: the perfect bot
  bool spend = true;       // with autoplay: the bot buys gym stations and the body upgrade
  int attempts = 0;        // with human: seeded attempts of each level from one save state; 0: play on as one person
  std::string recordFile;  // the run's input as a script for --script
  std::string frameStatsFile;  // the frame report (see app/frame_stats.h)
  std::string allocSitesFile;  // where steady frames allocate (see app/alloc_sites.h)
  std::optional<std::int64_t> clock;  // headless: the time of day pinned at the start, UTC seconds
};

// Parses argv; on --help/--version or a bad argument it returns the exit code to stop with.
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& out);

// Makes a fresh temporary directory for a headless run's data.
std::string MakeTempDataDir();

}  // namespace app
