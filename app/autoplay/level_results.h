#pragma once
// Watches levels being played, whoever plays them, and writes one result per attempt: to the
// trace ("level_result"), to stdout when asked, and as the balance table of --report.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::autoplay {

struct LevelResult {
  int level = 0;
  std::string finish;  // the finale, "Walls", "Armwrestling", ...
  bool won = false;
  std::string reason = "None";  // why a failed attempt failed
  std::string failedAt;         // the obstacle that stopped it
  int coins = 0;                // paid out for this attempt
  int gems = 0;
  int walls = 0;      // finish walls broken
  int reach = 0;      // finish walls the power reached
  float powerAtFinish = -1.f;  // -1: never crossed the finish line
  double seconds = 0.0;        // game time from the first swipe to the end
};

nlohmann::json ToJson(const LevelResult& r);
// "level 3 Walls won: coins 330, gems 12, walls 4/4, 31.5 s"
std::string Describe(const LevelResult& r);
// The balance table of a run, markdown.
std::string ReportTable(const std::vector<LevelResult>& results);
// Difficulty as a player meets it, over one or more runs that each go through the levels in
// order, retrying a failed level: per level, the share of first attempts won, the attempts a
// win took on average (runs that never won it count the attempts they made), and the usual
// reason of failure. Markdown.
std::string AttemptsTable(const std::vector<std::vector<LevelResult>>& runs, const std::string& who);

class LevelResults {
 public:
  // Joins the end of every frame; `print` also writes one line per result to stdout.
  void Start(bool print);
  void Stop();
  const std::vector<LevelResult>& Results() const { return results_; }
  int Won() const;
  int Failed() const;
  // Writes autoplay_summary to the trace and a summary line to stdout.
  void Summary(double wallSeconds) const;

 private:
  void Observe();
  void Finish();

  enum class Phase { Waiting, Playing, Ended };
  Phase phase_ = Phase::Waiting;
  LevelResult current_;
  double startTime_ = 0.0;
  int coinsAtStart_ = 0;
  bool lostBout_ = false;
  bool print_ = false;
  int hook_ = 0;
  std::vector<LevelResult> results_;
};

}  // namespace app::autoplay
