#pragma once
// What --autoplay, --record and --report add to a run, for both runners: level results in the
// trace, the bot, the input record and the balance table.
#include <chrono>
#include <memory>

#include "app/app_options.h"
#include "app/autoplay/attempts_run.h"
#include "app/autoplay/autoplay_bot.h"
#include "app/autoplay/input_record.h"
#include "app/autoplay/level_results.h"

namespace app::autoplay {

// Adds "advert wait|close": a run recorded in the window, where adverts wait for their close
// button, plays back headless with its adverts closing in the same frames. Before a script is parsed.
void RegisterAutoplayScriptCommands();

class AutoplaySession {
 public:
  // `watchInput`: record the touches a person makes (a window run without the bot).
  AutoplaySession(const AppOptions& options, bool watchInput);
  ~AutoplaySession();
  AutoplaySession(const AutoplaySession&) = delete;
  AutoplaySession& operator=(const AutoplaySession&) = delete;

  // Before each frame, with the game time the frame reaches and its game step.
  void BeforeFrame(double frameTime, float dt);
  // After the last frame, while the trace is still open: summary, report, record. Returns false
  // when a file could not be written.
  bool End();
  bool Stalled() const { return (bot_ && bot_->Stalled()) || (attempts_ && attempts_->Stalled()); }
  const LevelResults& Results() const { return results_; }

 private:
  std::string Header() const;

  const AppOptions& options_;
  LevelResults results_;
  std::unique_ptr<AutoplayBot> bot_;
  std::unique_ptr<AttemptsRun> attempts_;  // --attempts: many people, each level from one save
  InputRecord watched_;
  bool watching_ = false;
  double lastFrameTime_ = 0.0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace app::autoplay
