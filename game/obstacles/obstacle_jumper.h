#pragma once
// A ramp that throws the hero over a gap.
#include "engine/tween/curve.h"
#include "game/obstacles/obstacle_base.h"

namespace engine {
class GameObject;
}

namespace game {

class ObstacleJumper : public ObstacleBase {
 public:
  engine::Curve jumpCurve;  // height above the road over the jump's normalised time
  float jumpSpeed = 12.f;
  float jumpTime = 1.f;
  engine::GameObject* deathTrigger = nullptr;  // beyond the ramp, off once the hero jumped
  engine::GameObject* fenceRoot = nullptr;
  engine::GameObject* fakeJumperRoot = nullptr;
  engine::GameObject* jumperRoot = nullptr;
  engine::GameObject* jumperArrowRoot = nullptr;

  // Jumps made while the hint was still due, kept across runs.
  static int JumperClicked();
  static void SetJumperClicked(int value);

  void ShowRealJumper(bool show);
  void OnCreateObstacle() override;
  void InteractWithObstacle() override;
};

}  // namespace game
