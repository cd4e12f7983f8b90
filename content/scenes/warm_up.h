#pragma once
// What the game makes ahead of use, a slice at the end of each frame from the boot on, so that no
// frame makes it in one go: the sounds of the run, the interface sprites' pixels (with a
// renderer), then the gym room's music. Made-ahead work never changes what the game does:
// whatever is not ready when a scene asks for it is made there and then, so a slow machine plays
// the same game, with one slower frame.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace content {

// One piece of work made in steps; Step returns true once it is done.
struct WarmUpJob {
  std::string name;
  std::function<bool()> step;
  bool neededByMain = true;  // the Main scene's first frames use it
  float weight = 1.f;        // its share of the bar, about its time against a small effect's
  std::function<float()> done;  // how far along it is, 0..1, for a long job; none: 0 until finished
};

class WarmUp {
 public:
  // End-of-frame time a slice may take: what an otherwise idle loading frame can spare.
  static constexpr double kSliceMs = 10.0;

  // The game's jobs, started once a process (a second call does nothing).
  static void Start();
  // Share done, 0..1, of what the Main scene's first frames need; 1 before Start.
  static float Progress();

  // Runs steps of the jobs until `budgetMs` of wall time is spent (at least one step); true once
  // every job is done. The frame hook calls it; tests call it to drive the jobs themselves.
  static bool Slice(double budgetMs);
  // Labels of the scene just built have their glyphs baked in the frames after it, a slice of
  // this long each, so that a popup opened during play draws with glyphs already made.
  static constexpr double kTextSliceMs = 2.0;
  // Warms the labels of the last scene built (gathered on the first call after it, or the first
  // call of all) until `budgetMs` is spent, at least one label a call; true once none is left.
  // The frame hook calls it when drawing; tests call it directly.
  static bool WarmSceneTexts(double budgetMs);
  // The jobs, in the order they run, from the first; tests set their own.
  static void SetJobs(std::vector<WarmUpJob> jobs);
  static std::vector<WarmUpJob> GameJobs();
};

}  // namespace content
