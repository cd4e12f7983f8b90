#pragma once
// How people meet each level, measured in one process: every level of the run is played N times
// from the same save state, each time by another seeded person (and over another seeded road).
// The next level starts from the save of the first attempt that won; a level nobody won in N
// attempts is tried on, with fresh people, until one wins or the retries run out.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay/autoplay_bot.h"
#include "app/autoplay/level_results.h"
#include "engine/prefs/prefs_backend.h"

namespace app::autoplay {

struct LevelAttempts {
  int level = 0;
  std::string finish;
  int measured = 0;                // the first attempts, the N of --attempts
  std::vector<LevelResult> tries;  // the N, then the retries until a win
};

// Per level: the share of the N first attempts won, the usual failure, and the attempts a win
// takes (all tries over the wins among them). Markdown.
std::string LevelAttemptsTable(const std::vector<LevelAttempts>& levels, const std::string& who);

class AttemptsRun {
 public:
  // `bot` is the template of each attempt's player; its seed is the run's.
  AttemptsRun(const LevelResults& results, BotOptions bot, int perLevel, int levels);
  void Tick(double frameTime, float dt);
  bool Stalled() const { return stalled_; }
  const std::vector<LevelAttempts>& Levels() const { return levels_; }

  // The seed of attempt `attempt` of player level `level`, from the run's seed.
  static std::uint64_t AttemptSeed(std::uint64_t runSeed, int level, int attempt);

 private:
  void StartAttempt();
  void AttemptEnded(const LevelResult& r);
  void End();

  const LevelResults& results_;
  BotOptions botOptions_;
  int perLevel_ = 1;
  int levelsWanted_ = 1;
  int retriesLeft_ = 0;
  std::unique_ptr<AutoplayBot> bot_;
  engine::PrefMap start_;  // the save the attempts of this level start from
  engine::PrefMap won_;    // the save after this level's first win
  bool haveWin_ = false;
  bool started_ = false;
  bool ended_ = false;
  bool stalled_ = false;
  int skipFrames_ = 0;  // the frame of a reload: the old scene is still up
  std::size_t resultsSeen_ = 0;
  std::vector<LevelAttempts> levels_;
};

}  // namespace app::autoplay
