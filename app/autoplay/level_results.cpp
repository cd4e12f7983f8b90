/*
 * Follows level attempts frame by frame and turns each into a LevelResult, then formats the
 * collected results as JSON, text lines and markdown tables. Start hooks Observe to the end of the
 * frame; Observe polls the current level and hero and moves from Waiting to Playing to Ended.
 * Finish closes an attempt by working out its coins, storing and tracing the result, and going
 * back to Waiting. All of this shares current_, which is reset when an attempt starts and has to
 * stay untouched until Finish has copied it. The table functions are independent of that state and
 * work on any list of results.
 */
#include "app/autoplay/level_results.h"

#include <map>

#include <fmt/format.h>

#include <cmath>
#include <iostream>

#include "app/autoplay/road_reader.h"
#include "app/counts.h"
#include "engine/app/engine.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/player_data/player_manager.h"
#include "game/ui/screens/level_failed_screen.h"

namespace app::autoplay {
namespace {

using State = game::LevelDataState;
using Hero = game::PlayersCharacter::PlayerState;

// Rounds to two decimals to keep the JSON short: 12.3456 becomes 1234.56, then 1235, then 12.35.
double Round2(double v) { return std::round(v * 100.0) / 100.0; }

// Reads the wallet, or 0 while there is no player manager. An attempt's coins are the difference
// of two such readings.
int Coins() {
  auto* pm = game::PlayerManager::Instance();
  return pm ? pm->Coins() : 0;
}

}  // namespace

// Leaves out failedAt, powerAtFinish and reach, so those are found only in the text line or the
// table. A won attempt keeps the default reason "None".
nlohmann::json ToJson(const LevelResult& r) {
  return {{"level", r.level},  {"finish", r.finish}, {"result", r.won ? "won" : "failed"},
          {"reason", r.reason}, {"coins", r.coins},  {"gems", r.gems},
          {"walls", r.walls},   {"seconds", Round2(r.seconds)}};
}

std::string Describe(const LevelResult& r) {
  std::string s = fmt::format("level {} {} {}", r.level, r.finish, r.won ? "won" : "failed");
  // With reason NoPower and failedAt X this adds " (NoPower at X)"; with an empty failedAt just "
  // (NoPower)".
  if (!r.won) s += fmt::format(" ({}{}{})", r.reason, r.failedAt.empty() ? "" : " at ", r.failedAt);
  s += fmt::format(": coins {}, gems {}", r.coins, r.gems);
  if (r.finish == "Walls" && r.won) s += fmt::format(", walls {}/{}", r.walls, r.reach);
  s += fmt::format(", {:.1f} s", r.seconds);
  return s;
}

std::string ReportTable(const std::vector<LevelResult>& results) {
  std::string out =
      "| level | finale | result | power at the finish line | walls reached / reach | coins | gems | failed at | seconds |\n"
      "| --- | --- | --- | --- | --- | --- | --- | --- | --- |\n";
  for (const LevelResult& r : results) {
    // A negative power is the mark for never having crossed the finish line, so it prints as a
    // dash, and the walls column follows the same rule.
    const std::string power = r.powerAtFinish < 0.f ? "-" : fmt::format("{:.0f}", r.powerAtFinish);
    const std::string walls = r.finish == "Walls" && r.powerAtFinish >= 0.f ? fmt::format("{} / {}", r.walls, r.reach) : "-";
    std::string failed = "-";
    if (!r.won) failed = r.failedAt.empty() ? r.reason : fmt::format("{} ({})", r.failedAt, r.reason);
    out += fmt::format("| {} | {} | {} | {} | {} | {} | {} | {} | {:.1f} |\n", r.level, r.finish, r.won ? "won" : "failed",
                       power, walls, r.coins, r.gems, failed, r.seconds);
  }
  return out;
}

void LevelResults::Start(bool print) {
  print_ = print;
  if (hook_) return;
  // The hook keeps a pointer to this object, so it must stay at the same address until Stop. A
  // second Start only changes print_, because a nonzero hook_ means Observe is already joined.
  hook_ = engine::Engine::Instance().AddHook(engine::FramePhase::EndOfFrame, [this] { Observe(); }, -100);
}

void LevelResults::Stop() {
  if (!hook_) return;
  engine::Engine::Instance().RemoveHook(hook_);
  hook_ = 0;
}

int LevelResults::Won() const {
  int n = 0;
  for (const auto& r : results_) n += r.won ? 1 : 0;
  return n;
}

int LevelResults::Failed() const { return static_cast<int>(results_.size()) - Won(); }

void LevelResults::Summary(double wallSeconds) const {
  // This is the game clock itself, not the sum of the attempts, so time between levels counts too.
  // 600 s of game time in 20 s of wall time prints as 30x.
  const double sim = engine::Time::GameTime();
  engine::Trace::Emit("autoplay_summary", {{"won", Won()},
                                           {"failed", Failed()},
                                           {"simSeconds", Round2(sim)},
                                           {"wallSeconds", Round2(wallSeconds)}});
  std::cout << fmt::format("autoplay: {} won, {} failed; {:.1f} s of play in {:.1f} s ({:.0f}x real time)\n", Won(),
                           Failed(), sim, wallSeconds, wallSeconds > 0.0 ? sim / wallSeconds : 0.0)
            << std::flush;
}

void LevelResults::Observe() {
  auto* lm = game::LevelManager::Instance();
  game::LevelData* level = lm ? lm->CurrentLevelData() : nullptr;
  auto* pc = game::PlayerController::Instance();
  game::PlayersCharacter* hero = pc ? pc->CurrentCharacter() : nullptr;
  if (!level) return;
  const double now = engine::Time::GameTime();
  switch (phase_) {
    case Phase::Waiting:
      // The attempt begins on the first frame the level has left its idle states. The wallet is
      // read here so that Finish can subtract it.
      if (level->LevelState() != State::NotStarted && level->LevelState() != State::None) {
        current_ = {};
        current_.level = game::PlayerManager::PlayerLevel();
        current_.finish = std::string(game::Name(level->FinishType));
        startTime_ = now;
        coinsAtStart_ = Coins();
        lostBout_ = false;
        phase_ = Phase::Playing;
      }
      break;
    case Phase::Playing: {
      // Taken once, on the first frame at or past the finish line: the negative default blocks
      // later frames, where the finale may already have changed the power.
      if (current_.powerAtFinish < 0.f && level->LevelState() >= State::FinishLine && level->LevelState() != State::Finished) {
        current_.powerAtFinish = level->CurrentPower;
        current_.reach = level->maxWallHit;
      }
      current_.gems = level->GemsLooted;
      if (level->LevelState() == State::Finished) {
        current_.won = true;
        // Covers a level that reached Finished without a frame in between being observed.
        if (current_.powerAtFinish < 0.f) current_.powerAtFinish = level->CurrentPower;
        // Walls broken are those within reach minus those left: 6 and 2 give 4. Other finales
        // report 0.
        current_.walls = level->FinishType == game::SequenceName::Walls ? level->maxWallHit - level->maxWallLeft : 0;
        current_.reach = std::max(current_.reach, level->maxWallHit);
        current_.seconds = now - startTime_;
        phase_ = Phase::Ended;
      } else if (hero && hero->CurrentPlayerState() == Hero::Death) {
        // The reason has to be set first, since ObstacleAtHero uses it to choose which kinds of
        // obstacle to consider.
        current_.reason = std::string(game::Name(game::LevelFailedScreen::CurrentFailState()));
        current_.failedAt = ObstacleAtHero(current_.reason);
        current_.seconds = now - startTime_;
        phase_ = Phase::Ended;
      } else if (hero && hero->CurrentPlayerState() == Hero::ArmWrestlingLoose) {
        // The attempt stays in Playing, as the state after the lost bout decides how it closes.
        // The time is renewed on each frame of this state and so stops with the last one.
        lostBout_ = true;
        current_.seconds = now - startTime_;
      } else if (level->LevelState() == State::NotStarted) {
        // Restarted from a screen that follows a lost bout: no Death, no Finished.
        current_.reason = lostBout_ ? "Looser" : "None";
        phase_ = Phase::Ended;
        // The level is already back at its start, so there is nothing to wait for; Finish replaces
        // Ended with Waiting.
        Finish();
      }
      break;
    }
    case Phase::Ended:
      // The next load has begun: the payout of a win is in the wallet by now.
      if (level->LevelState() == State::NotStarted) Finish();
      break;
  }
}

std::string AttemptsTable(const std::vector<std::vector<LevelResult>>& runs, const std::string& who) {
  struct Level {
    int runs = 0, firstWon = 0, attempts = 0, won = 0;
    std::map<std::string, int> reasons;
  };
  std::map<int, Level> levels;
  for (const auto& run : runs) {
    // Attempts at one level in a row count as one run of it, and only the first of them can raise
    // firstWon. A run through levels 1, 2, 2, 3 that fails level 2 once gives level 2 one run, two
    // attempts, no first win and one win.
    int previous = -1;
    for (const LevelResult& r : run) {
      Level& l = levels[r.level];
      if (r.level != previous) {
        ++l.runs;
        if (r.won) ++l.firstWon;
        previous = r.level;
      }
      ++l.attempts;
      if (r.won) {
        ++l.won;
      } else {
        ++l.reasons[r.failedAt.empty() ? r.reason : r.reason + " at " + r.failedAt];
      }
    }
  }
  std::string out = fmt::format("\n### Attempts of a {} ({} run{})\n\n", who, runs.size(), runs.size() == 1 ? "" : "s");
  out += "| level | first attempts won | attempts per run | runs that won it | usual failure |\n";
  out += "| --- | --- | --- | --- | --- |\n";
  for (const auto& [level, l] : levels) {
    std::string usual = "-";
    int most = 0;
    // The strict comparison keeps the first of equally frequent reasons, in the map's alphabetical
    // order, so the table comes out the same each time.
    for (const auto& [reason, n] : l.reasons)
      if (n > most) {
        most = n;
        usual = fmt::format("{} ({}x)", reason, n);
      }
    out += fmt::format("| {} | {}/{} ({:.0f}%) | {:.1f} | {}/{} | {} |\n", level, l.firstWon, l.runs,
                       100.0 * l.firstWon / l.runs, static_cast<double>(l.attempts) / l.runs, l.won, l.runs, usual);
  }
  return out;
}

void LevelResults::Finish() {
  // Net change of the wallet since the attempt began, which is why a win is closed only when the
  // next load has started.
  current_.coins = Coins() - coinsAtStart_;
  results_.push_back(current_);
  engine::Trace::Emit("level_result", ToJson(current_));
  // What the game holds between levels: a count that grows level after level is a leak.
  engine::Trace::Emit("level_counts", LiveCounts());
  if (print_) std::cout << Describe(current_) << "\n" << std::flush;
  phase_ = Phase::Waiting;
}

}  // namespace app::autoplay
