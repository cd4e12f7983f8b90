#pragma once
// Saws and small blocks the hero runs through at a small price, on every entry.
#include "game/obstacles/obstacle_base.h"

namespace game {

class ObstacleSimpleBlock : public ObstacleBase {
 public:
  void InteractWithObstacle() override;
};

class ObstacleSaw : public ObstacleBase {
 public:
  void InteractWithObstacle() override;
};

}  // namespace game
