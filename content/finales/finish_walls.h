#pragma once
// The finish-wall templates (bricks on "LevelStuff", the board, the closed door, the burst
// effect) and the finish row that a "Walls" sequence ends in.
#include <functional>
#include <vector>

#include "engine/scene/prefab.h"
#include "engine/track/track_template.h"

namespace engine {
class GameObject;
}

namespace content {

// The walls a finish row draws from (ObstacleManager's _finishWalls). Built once, live for the run.
const std::vector<const engine::Prefab*>& FinishWallTemplates();
const engine::Prefab& FinishWallBurstFx();

// Wall size, shared with whoever lays the road under the row.
inline constexpr float kFinishWallWidth = 10.f;
inline constexpr float kFinishWallHeight = 5.f;

struct FinishRowSettings {
  int wallCount = -1;         // below 1: the remote "maxFinishWallsCount" at the time of the call
  float wallSpacing = 12.f;   // road per wall; the wall stands in the middle of its stretch
  // Lays the level's road into one stretch of the row (its root, the stretch's length).
  std::function<void(engine::GameObject& root, float length)> road;
};

// Appends one straight segment per wall to `walls` (the layout's "Walls" sequence, after the
// finish line). Each places a random template when it is laid; walls beyond the level's
// MaxWallsSpawn are not placed.
void AddFinishRow(engine::TrackSequence& walls, const FinishRowSettings& settings = {});

}  // namespace content
