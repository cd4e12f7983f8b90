#pragma once
// One loose brick of a brick-built wall.
#include <vector>

#include <glm/glm.hpp>

#include "engine/routine/routine.h"
#include "game/core/base_behaviour.h"

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

namespace game {

class Brick : public BaseBehaviour {
 public:
  static constexpr float kFloorHeight = -20.f;  // a knocked brick below this is switched off

  engine::Rigidbody* BrickBody();
  engine::Collider* BrickCollider();
  bool IsDroped() const { return isDroped_; }
  void SetIsDroped(bool v) { isDroped_ = v; }

  // Off for 0.2 s of game time, so a burst does not push the brick back into the hero; restarts a running wait.
  void DisableColliderStart();
  // Gravity on, dynamic, at rest: it falls where it stands.
  void Release();

  void Update() override;

 private:
  engine::Routine DisableCollider();

  engine::Rigidbody* brickBody_ = nullptr;
  engine::Collider* brickCollider_ = nullptr;
  bool looked_ = false;
  bool isDroped_ = false;
  engine::RoutineHandle colliderRoutine_;
};

// A punch through a brick wall: the loose bricks on the "LevelStuff" layer within `radius` of
// `centre` fall free and fly away from `from` and along `forward`, never downwards.
struct BrickBurst {
  glm::vec3 centre{0.f};
  float radius = 2.f;
  glm::vec3 from{0.f};
  glm::vec3 forward{0.f};
  float push = 10.f;
  // Road walls start their bricks at rest; the finish row adds to what an earlier burst gave.
  bool keepVelocity = false;
};
// Appends every brick it threw to `blown` when given.
void BurstBricks(const BrickBurst& burst, std::vector<Brick*>* blown = nullptr);

// Scratch lists for one burst at a time (bursts never nest), with room for a whole wall: a burst
// fills them without allocating. BurstBricks uses the first itself; the second is for its caller.
std::vector<engine::Collider*>& BurstHits();
std::vector<Brick*>& BurstBricksHit();

}  // namespace game
