#pragma once
// The bot's picture of the road ahead and the lane choice it makes from it. Plain data, no scene:
// the reader fills a RoadView from the scene, PlanRoad picks where the hero should be.
#include <string>
#include <vector>

namespace app::autoplay {

enum class RoadItemKind {
  Food,        // adds `amount` power
  Gem,         // one gem
  Gate,        // passes with power >= amount (or in rage) and costs it; fails the run otherwise
  Fatal,       // fails the run whatever the power (a door frame, a wrong tool)
  Drain,       // costs `amount` power, never fails by itself (a treadmill)
  Nuisance,    // harmless but slows or shakes the hero; avoided when it is free to
  Choice,      // bubbles of one obstacle: only a lane through a right one survives
};

struct Span {
  float x0 = 0.f, x1 = 0.f;  // lateral extent, centre line at 0, right positive
};

struct RoadItem {
  RoadItemKind kind = RoadItemKind::Gem;
  float s = 0.f;  // distance along the road where the hero first touches it
  Span span;      // for Choice: unused, see right/wrong
  float amount = 0.f;
  std::vector<Span> right;  // Choice: the right bubbles
  std::vector<Span> wrong;  // Choice: the others
  std::string label;        // what it is, for the report
  int group = -1;           // items of one group (one obstacle sampled along its length) act once
};

struct RoadView {
  float heroS = 0.f;
  float heroX = 0.f;          // where the hero will settle with the steering already given
  float forwardSpeed = 20.f;  // units per second along the road
  float lateralSpeed = 8.f;   // units per second the bot can shift the hero sideways
  float steerLag = 0.1f;      // seconds before a drag shows in the hero's offset
  float power = 30.f;
  float maxPower = 100.f;
  float rageUntilS = -1.f;  // gates before this distance pass free
  float heroRadius = 0.5f;
  float minX = -4.f, maxX = 4.f;
  std::vector<RoadItem> items;  // any order
};

// Where the plan passes one item: its distance along the road and the lane.
struct PathStep {
  float s = 0.f;
  float x = 0.f;
};

struct RoadPlan {
  float targetX = 0.f;  // where to steer now
  std::vector<PathStep> path;  // the lane at each item ahead, nearest first
  bool survives = true;  // a lane through everything known was found
  float powerAtEnd = 0.f;
  int gems = 0;
  int steps = 0;  // items the plan went through
};

// Lanes across the road the plan chooses from.
constexpr int kLanes = 33;

RoadPlan PlanRoad(const RoadView& view);

}  // namespace app::autoplay
