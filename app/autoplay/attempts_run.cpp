/*
 * Replays a level from one snapshot of the saved preferences, with a new bot and a new seed for
 * each attempt, and turns the results into a Markdown table. Tick drives it: it waits for the
 * first level, then lets the bot play until the shared results grow. A new result leads to another
 * attempt, the next level or the end.
 */
#include "app/autoplay/attempts_run.h"

#include <fmt/format.h>

#include <climits>
#include <map>
#include <utility>

#include "engine/app/engine.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/player_data/player_manager.h"

namespace app::autoplay {
namespace {

// Retries of a level nobody won in its first attempts, as a share of them.
constexpr int kRetriesPerAttempt = 2;

// Mixes by xor-shifts and odd multiplies, with unsigned wraparound. The steps can be undone, so
// different inputs never give the same output. Changing a constant changes the seeds of runs meant
// to be repeatable.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

std::uint64_t AttemptsRun::AttemptSeed(std::uint64_t runSeed, int level, int attempt) {
  // The shift leaves the low 20 bits to the attempt: level 3, attempt 5 gives 3145728 + 5 =
  // 3145733. Pairs stay distinct while attempts are below 1048576.
  return Mix(Mix(runSeed) ^ (static_cast<std::uint64_t>(level) << 20) ^ static_cast<std::uint64_t>(attempt));
}

// Counts below 1 are raised to 1. The bot compares its level limit with the results of the whole
// run, so a small limit would make it quit in the middle of the attempts.
AttemptsRun::AttemptsRun(const LevelResults& results, BotOptions bot, int perLevel, int levels)
    : results_(results), botOptions_(std::move(bot)), perLevel_(std::max(1, perLevel)), levelsWanted_(std::max(1, levels)) {
  botOptions_.levels = INT_MAX;  // this run decides when to stop
}

void AttemptsRun::Tick(double frameTime, float dt) {
  if (ended_) return;
  if (!started_) {
    // The first level stands ready: its save is the one every first attempt starts from.
    auto* lm = game::LevelManager::Instance();
    game::LevelData* level = lm ? lm->CurrentLevelData() : nullptr;
    if (!level || level->LevelState() != game::LevelDataState::NotStarted) return;
    started_ = true;
    start_ = engine::Prefs::Values();
    levels_.push_back({game::PlayerManager::PlayerLevel(), {}, perLevel_, {}});
    retriesLeft_ = kRetriesPerAttempt * perLevel_;
    StartAttempt();
    return;
  }
  if (skipFrames_ > 0) {
    --skipFrames_;
    return;
  }
  // Handled before the bot's tick because AttemptEnded can replace or destroy bot_, which must not
  // happen while the bot is running.
  if (results_.Results().size() > resultsSeen_) {
    resultsSeen_ = results_.Results().size();
    AttemptEnded(results_.Results().back());
    return;
  }
  if (!bot_) return;
  bot_->Tick(frameTime, dt);
  // The bot has already asked the engine to quit with code 1. Calling End here would ask for code
  // 0.
  if (bot_->Stalled()) {
    stalled_ = true;
    ended_ = true;
  }
}

void AttemptsRun::StartAttempt() {
  LevelAttempts& l = levels_.back();
  // Counts retries too, so they get fresh seeds rather than repeating the first attempts.
  const int attempt = static_cast<int>(l.tries.size());
  const std::uint64_t seed = AttemptSeed(botOptions_.seed, l.level, attempt);
  engine::Trace::Emit("attempt_start", {{"level", l.level}, {"attempt", attempt + 1}, {"seed", seed}});
  // The same save, a fresh scene built from it, another road and another person.
  engine::Prefs::ReplaceAll(start_);
  // The save and the seed must both be in place before the scene is loaded, as the new level is
  // built from them.
  engine::Random::Seed(seed);
  engine::SceneManager::Instance().LoadScene("Main");
  // The seed goes into a copy: botOptions_ keeps the run's seed, from which later attempt seeds
  // are derived.
  BotOptions o = botOptions_;
  o.seed = seed;
  bot_ = std::make_unique<AutoplayBot>(results_, o);
  skipFrames_ = 1;
}

void AttemptsRun::AttemptEnded(const LevelResult& r) {
  LevelAttempts& l = levels_.back();
  if (l.finish.empty()) l.finish = r.finish;
  l.tries.push_back(r);
  // Taken at once, since the next StartAttempt overwrites the preferences. Later wins do not
  // replace it.
  if (r.won && !haveWin_) {
    won_ = engine::Prefs::Values();
    haveWin_ = true;
  }
  const int done = static_cast<int>(l.tries.size());
  if (done < perLevel_) {
    StartAttempt();
    return;
  }
  if (!haveWin_) {
    // With perLevel_ 5 there are 10 retries, so at most 15 tries. The first retry won ends them;
    // with none won there is no save to go on from and the run ends early.
    if (retriesLeft_-- > 0) {
      StartAttempt();
      return;
    }
    End();
    return;
  }
  if (static_cast<int>(levels_.size()) >= levelsWanted_) {
    End();
    return;
  }
  start_ = std::move(won_);
  // A moved-from map has no promised content, so it is emptied explicitly.
  won_.clear();
  haveWin_ = false;
  retriesLeft_ = kRetriesPerAttempt * perLevel_;
  // This may move the vector's elements, so l must not be used from here on.
  levels_.push_back({r.level + 1, {}, perLevel_, {}});
  StartAttempt();
}

void AttemptsRun::End() {
  ended_ = true;
  bot_.reset();
  engine::Engine::Instance().Quit(0);
}

std::string LevelAttemptsTable(const std::vector<LevelAttempts>& levels, const std::string& who) {
  std::string out = fmt::format("\n### First attempts of a {}\n\n", who);
  out += "| level | finale | first attempts won | usual failure | attempts per win |\n";
  out += "| --- | --- | --- | --- | --- |\n";
  for (const LevelAttempts& l : levels) {
    // Five measured losses, a lost retry and a won one give 0/5 first attempts but 7.0 attempts
    // per win, as wins and failures are counted over the retries too.
    int firstWon = 0, first = 0, wins = 0;
    std::map<std::string, int> reasons;
    for (std::size_t i = 0; i < l.tries.size(); ++i) {
      const LevelResult& r = l.tries[i];
      if (static_cast<int>(i) < l.measured) {
        ++first;
        if (r.won) ++firstWon;
      }
      if (r.won) {
        ++wins;
      } else {
        ++reasons[r.failedAt.empty() ? r.reason : r.reason + " at " + r.failedAt];
      }
    }
    std::string usual = "-";
    int most = 0;
    for (const auto& [reason, n] : reasons)
      if (n > most) {
        most = n;
        usual = fmt::format("{} ({}x)", reason, n);
      }
    const std::string perWin = wins > 0 ? fmt::format("{:.1f}", static_cast<double>(l.tries.size()) / wins)
                                        : fmt::format("none won in {}", l.tries.size());
    out += fmt::format("| {} | {} | {}/{} | {} | {} |\n", l.level, l.finish.empty() ? "-" : l.finish, firstWon, first,
                       usual, perWin);
  }
  return out;
}

}  // namespace app::autoplay
