#pragma once
// The electrified iron wall: a big power check that shocks on failure and flies off on success.
#include <vector>

#include "game/obstacles/obstacle_base.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

class DeathWallArcs;

class ObstacleDeathWall : public ObstacleBase {
 public:
  engine::Rigidbody* brokenWall = nullptr;  // the panel that flies off
  engine::GameObject* mainWall = nullptr;   // the standing wall
  engine::GameObject* shockFxRoot = nullptr;
  std::vector<engine::ParticleSystem*> fxParts;
  DeathWallArcs* arcs = nullptr;  // the blue arcs of a shock; may be none
  bool isBrocken = false;

  float MaxVelocity() const override;
  void InteractWithObstacle() override;
  void InteractWithEnemyBody(const glm::vec3& pos, float maxVelocity) override;

 private:
  void Shock();
};

}  // namespace game
