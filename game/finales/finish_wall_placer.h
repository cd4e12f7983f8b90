#pragma once
// Places one finish wall when its segment of the finish row is laid, and hands it its number.
#include <vector>

#include "engine/scene/prefab.h"
#include "engine/track/track_generator.h"
#include "game/core/base_behaviour.h"

namespace game {

class ObstacleBrickWallFinish;

class FinishWallPlacer : public BaseBehaviour, public engine::TrackSegmentListener {
 public:
  // Templates to draw from, uniformly; each holds an ObstacleBrickWallFinish on its root.
  std::vector<const engine::Prefab*> _finishWalls;

  void OnSegmentCreated(engine::TrackSegment& segment) override;
  // Copies a template under this object and numbers it; none once the level has its
  // MaxWallsSpawn walls or without a current level.
  ObstacleBrickWallFinish* Place();
};

}  // namespace game
