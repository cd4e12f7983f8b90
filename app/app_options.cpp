/*
 * Turns argv into an AppOptions in two passes: the CLI library parses and range-checks single
 * values, then hand-written checks reject combinations that contradict each other. Options whose
 * absence must be told from a real value go into locals with a sentinel and reach the output only
 * when given. An exit code returned means stop, nullopt means run. On a stop the output may be
 * partly filled, so it is not to be used then. A separate helper makes the throwaway data
 * directory.
 */
#include "app/app_options.h"

#include "app/autoplay/human_model.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>

#include "engine/core/wall_clock.h"

namespace app {
namespace {
// Both sides are written before the range check, so a false return can still change w and h:
// "20000x100" matches the pattern, stores 20000 and then fails. The five-digit cap keeps std::stoi
// within int, and the anchored pattern refuses spaces, signs and a capital X.
bool ParseSize(const std::string& text, int& w, int& h) {
  static const std::regex re(R"(^([0-9]{2,5})x([0-9]{2,5})$)");
  std::smatch m;
  if (!std::regex_match(text, m, re)) return false;
  w = std::stoi(m[1]);
  h = std::stoi(m[2]);
  return w >= 16 && h >= 16 && w <= 16384 && h <= 16384;
}
}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, AppOptions& o) {
  CLI::App cli{"Bulk Run - a runner game. Without --headless it opens a portrait window."};
  cli.set_version_flag("--version", std::string("bulkrun 0.1.0"));
  std::string screen = "1080x1920";
  std::string window = "540x960";
  // Minus one stands for "not given", because zero is a legal value here: --frames 0 must set a
  // limit of zero frames. The level and levels locals can use 0 instead, as their ranges start at
  // 1.
  std::int64_t frames = -1;
  double seconds = -1.0;
  cli.add_flag("--headless", o.headless, "Run without a window, GL or audio device");
  cli.add_option("--dt", o.dt, "Fixed frame time of a headless run (seconds)")->check(CLI::Range(0.0001, 0.25));
  cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::Range(std::int64_t{0}, std::int64_t{1} << 40));
  cli.add_option("--seconds", seconds, "Stop after S seconds of game time")->check(CLI::Range(0.0, 1e7));
  cli.add_option("--seed", o.seed, "Seed of the shared random generator");
  cli.add_option("--data-dir", o.dataDir, "Directory of the save, logs and analytics");
  cli.add_option("--config", o.configFile, "Remote configuration document (JSON)");
  cli.add_option("--channel", o.channelFile, "Channel settings (JSON): advert readiness and results");
  cli.add_option("--script", o.scriptFile, "Scripted input (headless, or driving the window for screenshots)")->check(CLI::ExistingFile);
  cli.add_option("--trace", o.traceFile, "JSON-lines trace of the run; - for stdout");
  cli.add_option("--screen", screen, "Virtual screen of a headless run, WxH");
  cli.add_option("--window", window, "Window size, WxH");
  cli.add_flag("--fullscreen", o.fullscreen, "Start full screen (F11 toggles)");
  cli.add_option("--screenshot", o.screenshotFile, "Write a PNG of the screen, then quit");
  cli.add_option("--screenshot-at", o.screenshotAt, "Seconds into the run for --screenshot")->check(CLI::Range(0.0, 1e6));
  int level = 0;
  cli.add_option("--level", level, "Play this player level (stored, like a real game)")->check(CLI::Range(1, 1000000));
  cli.add_option("--scene", o.scene, "Scene to start in (default: the game's boot scene)");
  cli.add_flag("--autoplay", o.autoplay, "The bot plays: headless for tests, in the window to watch");
  int levels = 0;
  cli.add_option("--levels", levels, "With --autoplay: play N attempts, then quit; with --attempts, N levels")->check(CLI::Range(1, 100000));
  cli.add_option("--human", o.human, "With --autoplay: play with a person's eyes and thumb (novice, casual, ...)");
  bool noSpend = false;
  cli.add_flag("--no-spend", noSpend, "With --autoplay: the bot keeps its coins (no gym, no body upgrade)");
  cli.add_option("--attempts", o.attempts,
                 "With --human: N seeded attempts of each level from the same save, for the share of first attempts won")
      ->check(CLI::Range(1, 1000));
  cli.add_option("--report", o.reportFile, "With --autoplay: write the balance table of the run (markdown)");
  std::int64_t clock = -1;
  cli.add_option("--clock", clock, "Headless: the time of day starts here (UTC seconds) and runs with the game, for repeatable runs")
      ->check(CLI::Range(std::int64_t{0}, engine::WallClock::kMaxPinSeconds));
  cli.add_option("--record", o.recordFile, "Write the run's input (the bot's, or yours in the window) as a script");
  cli.add_option("--frame-stats", o.frameStatsFile, "Write one JSON line of times and allocations per frame, then a summary");
  cli.add_option("--alloc-sites", o.allocSitesFile,
                 "With --frame-stats: tally the call stacks of steady frames' allocations (name them with scripts/alloc_sites.py)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // exit prints the help, the version or the parse error. Help and version give code 0; the
    // library's various error codes are folded into 2, the code the checks below also return.
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  // The default text takes this path too, so the sizes are set from these strings even when the
  // flag is absent. Changing only the defaults in AppOptions would have no effect after parsing.
  if (!ParseSize(screen, o.screenW, o.screenH)) {
    std::cerr << "--screen: expected WxH such as 1080x1920, got " << screen << "\n";
    return 2;
  }
  if (!ParseSize(window, o.windowW, o.windowH)) {
    std::cerr << "--window: expected WxH such as 540x960, got " << window << "\n";
    return 2;
  }
  if (levels > 0 && !o.autoplay) {
    std::cerr << "--levels: counts the levels the bot plays; add --autoplay\n";
    return 2;
  }
  // Without the flag the struct's default of 1 stands, so a plain --autoplay plays one attempt.
  if (levels > 0) o.levels = levels;
  if (!o.human.empty()) {
    if (!o.autoplay) {
      std::cerr << "--human: a profile for the bot; add --autoplay\n";
      return 2;
    }
    std::string error;
    // The load only proves that the profile can be had. Its result is not kept; o.human goes on
    // holding the name.
    if (!autoplay::LoadHumanProfile(o.human, error)) {
      std::cerr << error << "\n";
      return 2;
    }
  }
  if (noSpend && !o.autoplay) {
    std::cerr << "--no-spend: a setting of the bot; add --autoplay\n";
    return 2;
  }
  o.spend = !noSpend;
  // Needs no --autoplay check of its own: a non-empty human has already been refused above without
  // it. Keep this after that block.
  if (o.attempts > 0 && o.human.empty()) {
    std::cerr << "--attempts: measures how people meet each level; add --human NAME\n";
    return 2;
  }
  if (o.attempts > 0 && !o.recordFile.empty()) {
    std::cerr << "--attempts: each attempt reloads the level from a saved state, which a script cannot replay; drop --record\n";
    return 2;
  }
  if (!o.reportFile.empty() && !o.autoplay) {
    std::cerr << "--report: the balance table comes from the bot's run; add --autoplay\n";
    return 2;
  }
  if (o.autoplay && !o.scriptFile.empty()) {
    std::cerr << "--autoplay and --script both drive the input; use one of them\n";
    return 2;
  }
  if (!o.recordFile.empty() && o.headless && !o.autoplay) {
    std::cerr << "--record: a headless run without --autoplay plays its script, which is its own record; add --autoplay\n";
    return 2;
  }
  // The pairs hold pointers to the option strings, so the loop tests the parsed values and has the
  // flag's name at hand for the message.
  for (const auto& [flag, file] : {std::pair{"--report", &o.reportFile}, std::pair{"--record", &o.recordFile},
                             std::pair{"--frame-stats", &o.frameStatsFile},
                             std::pair{"--alloc-sites", &o.allocSitesFile}}) {
    if (file->empty()) continue;
    // Found out now rather than after a long run.
    const bool existed = std::filesystem::exists(*file);
    // Append mode creates a missing file but leaves an existing one as it was. Truncating here
    // would wipe an earlier report even when the --clock check below then stops the run. Whether
    // the file existed has to be asked before this open, which may create it.
    std::ofstream probe(*file, std::ios::app);
    if (!probe) {
      std::cerr << flag << ": cannot write " << *file << "\n";
      return 2;
    }
    probe.close();
    // Removes only what the probe itself created, so a stopped start leaves no empty file behind
    // and an older file survives.
    if (!existed) std::filesystem::remove(*file);
  }
  if (clock >= 0 && !o.headless) {
    std::cerr << "--clock: only a headless run can pin the time of day; add --headless\n";
    return 2;
  }
  // Zero counts as given: --clock 0 pins the start of the epoch. Fields left unset stay nullopt,
  // which is how the rest of the program sees that no value was asked for.
  if (clock >= 0) o.clock = clock;
  if (frames >= 0) o.frames = frames;
  if (level > 0) o.level = level;
  if (seconds >= 0.0) o.seconds = seconds;
  return std::nullopt;
}

// mkdtemp overwrites the six X's in place, hence the writable local string, which afterwards holds
// the real path. An empty result means the directory could not be made, so callers must test for
// it; a failure to find the system's temporary directory throws instead. Nothing here removes the
// directory later.
std::string MakeTempDataDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "bulkrun-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return {};
  return tmpl;
}

}  // namespace app
