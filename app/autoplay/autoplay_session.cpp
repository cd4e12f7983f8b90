/*
 * Sets up one of three ways to run and closes it out at the end: a single bot, a series of
 * attempts, or a person whose touches are recorded. The constructor picks the way, and BeforeFrame
 * hands each frame to whichever driver exists and remembers its time. End then writes the report
 * and the record, using that time for the closing "quit". A failed write is logged and turns End's
 * result false, but does not keep the other file from being tried.
 */
#include "app/autoplay/autoplay_session.h"

#include <fmt/format.h>

#include <fstream>

#include "engine/app/script.h"
#include "engine/core/log.h"
#include "game/sdk/channel_sdk.h"
#include "engine/ui/ui_script.h"

namespace app::autoplay {

void RegisterAutoplayScriptCommands() {
  // Each session's constructor calls this, so the flag keeps a second session from registering the
  // verb again.
  static bool done = false;
  if (done) return;
  done = true;
  engine::ScriptCommands::Register(
      "advert", "advert wait|close",
      [](const std::vector<std::string>& a) -> std::optional<std::string> {
        if (a.size() != 1 || (a[0] != "wait" && a[0] != "close")) return std::string("expected 'advert wait' or 'advert close'");
        return std::nullopt;
      },
      [](const std::vector<std::string>& a) {
        game::ADManager& ads = game::ADManager::Instance();
        if (a[0] == "wait") {
          ads.SetOverlayShown(true);
        } else {
          ads.CloseCurrent();
        }
      });
}

// Keeps a reference to `o`, which End and Header still read, so the options must outlive the
// session.
AutoplaySession::AutoplaySession(const AppOptions& o, bool watchInput)
    : options_(o), start_(std::chrono::steady_clock::now()) {
  // The bot acts through the script verbs, which a window run has not registered.
  engine::RegisterBuiltInScriptCommands();
  engine::ui::RegisterUiScriptCommands();
  RegisterAutoplayScriptCommands();
  results_.Start(o.autoplay);
  if (o.autoplay) {
    BotOptions bo;
    bo.levels = o.levels;
    bo.seed = o.seed;
    bo.spend = o.spend;
    if (!o.human.empty()) {
      std::string error;
      bo.human = LoadHumanProfile(o.human, error);
      if (!bo.human) engine::Log::Error("AutoplaySession: " + error + "; the bot plays without a person's limits");
    }
    // Attempts need a profile: if it failed to load, `bo.human` is empty and the single bot below
    // plays instead.
    if (o.attempts > 0 && bo.human) {
      attempts_ = std::make_unique<AttemptsRun>(results_, bo, o.attempts, o.levels);
      return;
    }
    bot_ = std::make_unique<AutoplayBot>(results_, bo);
    // In the window adverts wait for their close button; the record says so for its replay.
    if (!o.headless) bot_->RecordFirst("advert wait");
  } else if (watchInput && !o.recordFile.empty()) {
    watching_ = true;
    // Goes in at time 0, ahead of any touch, so the replay has adverts waiting before the first
    // one can play.
    watched_.Add(0.0, "advert wait");
    watched_.StartWatchingInput();
  }
}

AutoplaySession::~AutoplaySession() {
  // Does nothing if End already removed the hook; otherwise the hook would go on calling into a
  // destroyed record.
  watched_.StopWatchingInput();
  results_.Stop();
}

void AutoplaySession::BeforeFrame(double frameTime, float dt) {
  lastFrameTime_ = frameTime;
  if (bot_) bot_->Tick(frameTime, dt);
  if (attempts_) attempts_->Tick(frameTime, dt);
}

// With seed 7, level 3, dt 0.02 and record file run.txt, the command reads "bulkrun --headless
// --seed 7 --level 3 --dt 0.02 --script run.txt".
std::string AutoplaySession::Header() const {
  std::string replay = fmt::format("bulkrun --headless --seed {}", options_.seed);
  if (options_.level) replay += fmt::format(" --level {}", *options_.level);
  if (options_.clock) replay += fmt::format(" --clock {}", *options_.clock);
  if (!options_.configFile.empty()) replay += " --config " + options_.configFile;
  if (!options_.channelFile.empty()) replay += " --channel " + options_.channelFile;
  replay += fmt::format(" --dt {} --script {}", options_.dt, options_.recordFile);
  return fmt::format(
      "Bulk Run input record ({}).\nPlay it back, from the same save as the recorded run (a fresh one unless --data-dir "
      "was given):\n  {}",
      bot_ ? "the bot's" : "a player's", replay);
}

bool AutoplaySession::End() {
  watched_.StopWatchingInput();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  if (options_.autoplay) results_.Summary(wall);
  bool ok = true;
  if (!options_.reportFile.empty()) {
    std::ofstream f(options_.reportFile, std::ios::binary | std::ios::trunc);
    if (attempts_) {
      f << LevelAttemptsTable(attempts_->Levels(), options_.human);
    } else {
      f << ReportTable(results_.Results());
      if (!options_.human.empty()) f << AttemptsTable({results_.Results()}, options_.human);
    }
    if (!f) {
      engine::Log::Error("AutoplaySession: cannot write the report " + options_.reportFile);
      ok = false;
    }
  }
  if (!options_.recordFile.empty()) {
    if (bot_) {
      bot_->EndRecord(lastFrameTime_);
      // Write stands before `&& ok` so that a failed report does not short-circuit it.
      ok = bot_->Record().Write(options_.recordFile, Header()) && ok;
    } else if (watching_) {
      // The window closed here: the replay stops at the same moment.
      watched_.Add(lastFrameTime_, "quit");
      ok = watched_.Write(options_.recordFile, Header()) && ok;
    }
  }
  return ok;
}

}  // namespace app::autoplay
