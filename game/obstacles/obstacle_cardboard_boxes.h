#pragma once
// Piles of cardboard boxes, barrels and wooden crates the hero's body scatters.
#include <vector>

#include "game/obstacles/obstacle_base.h"

namespace engine {
class Rigidbody;
}

namespace game {

class ObstacleCardboardBoxes : public ObstacleBase {
 public:
  static constexpr float kActivateDistance = 10.f;

  // The pile's bodies held still until the hero comes near.
  std::vector<engine::ObjectRef<engine::Rigidbody>>& GravityLock() { return gravityLock; }
  bool IsBoxesActivated() const { return isBoxesActivated; }
  // False freezes the boxes as placed, true lets them fall; the current value again does nothing.
  void SetIsBoxesActivated(bool value);

  void Update() override;
  void OnCreateObstacle() override;
  void InteractWithObstacle() override;
  void InteractWithEnemyBody(const glm::vec3& pos, float maxVelocity) override;

  void PlaySounds();
  void CheckMissions();
  // The hero's hit as the player sees it: the pieces tumble off as debris of their own size, with
  // a puff of chips. The bodies stay and are shoved as always, unseen. Nothing without a pool.
  void Smash();

 private:
  std::vector<engine::ObjectRef<engine::Rigidbody>> gravityLock;
  bool isBoxesActivated = true;
};

}  // namespace game
