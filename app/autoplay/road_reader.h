#pragma once
// Reads the road ahead of the hero from the scene, as a player reads it from the screen: what
// lies where, what a wall costs, which bubble opens which door.
#include <optional>
#include <string>

#include "app/autoplay/road_plan.h"

namespace app::autoplay {

struct ReadOptions {
  float lookAhead = 90.f;  // units of road ahead that count
  float lateralSpeed = 11.f;
};

// Nothing when there is no hero on a generated track.
std::optional<RoadView> ReadRoad(const ReadOptions& options = {});

// The obstacle nearest the hero that it has met and that can fail a run for this reason
// ("NoPower", "WrongChoose"): what stopped it. Empty when none.
std::string ObstacleAtHero(const std::string& reason);

}  // namespace app::autoplay
