#pragma once
// A belt that slows the hero and drains its power while it is on it.
#include "game/obstacles/obstacle_base.h"

namespace game {

class ObstacleTreadmill : public ObstacleBase {
 public:
  float slowSpeed = 4.f;  // the hero's forward speed on the belt

  void InteractWithObstacle() override;
  void ExitObstacle() override;
};

}  // namespace game
