#pragma once
// Marks what a finale wants the player to see while it plays (the arm-wrestling table, the boss,
// the safe): once enabled in the running scene, the camera rig watches it.
#include <glm/glm.hpp>

#include "game/core/base_behaviour.h"

namespace game {

class FinaleCameraTarget : public BaseBehaviour {
 public:
  glm::vec3 centre{0.f, 1.f, 0.f};  // the middle of what is seen, in this object's space

  void OnEnable() override;  // names this object to the camera rig of the running scene, if any
};

}  // namespace game
