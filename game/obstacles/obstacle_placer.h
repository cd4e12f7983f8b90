#pragma once
// Markers in track segments that copy an obstacle from the catalog onto themselves when the
// segment copy starts; the copy lives and dies with the placer.
#include <vector>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "game/core/base_behaviour.h"
#include "engine/scene/object.h"
#include "game/obstacles/obstacle_types.h"

namespace game {

class ObstacleBase;

class ObstaclePlacer : public BaseBehaviour {
 public:
  ObstacleType type = ObstacleType::None;  // None: a random wall of the guess-wall pool
  bool isFinishWall = false;
  float spawnChance = 1.f;  // when type is not None
  bool queuedObstacle = false;

  bool QueuedObstacle() const { return queuedObstacle; }
  void SetQueuedObstacle(bool v) { queuedObstacle = v; }
  ObstacleBase* CurrentObject() const { return _currentObject.Get(); }

  void OnEnable() override;   // follows enemy pack changes
  void OnDisable() override;  // stops following them
  void Start() override;      // places at once unless a queued placer does it
  // Replaces the copy: destroys the old one, then places a new one (or nothing).
  virtual void GenerateObstacle();
  void OnEnemyPackChanged();

 protected:
  engine::ObjectRef<ObstacleBase> _currentObject;

 private:
  engine::Subscription packSub_;
};

// Spreads the creation of its placers over frames, about one a frame.
class ObstaclePlacerQueued : public BaseBehaviour {
 public:
  std::vector<engine::ObjectRef<ObstaclePlacer>> _obstaclesList;

  void Start() override;

 private:
  engine::Routine CreateObstacles();
  engine::RoutineHandle routine_;
};

}  // namespace game
