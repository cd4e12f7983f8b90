#pragma once
// One loose brick of a brick-built wall.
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

}  // namespace game
