#pragma once
// One bone's share of the muscle growth.
#include <glm/glm.hpp>

#include "game/core/base_behaviour.h"

namespace game {

class PlayerBodyScaler : public BaseBehaviour {
 public:
  glm::vec3 startScales{1.f};
  glm::vec3 finishScales{1.f};
  // 0: no muscle, 1: full; values past 1 overshoot on purpose (the growth routine may).
  void ChangeScales(float value);
};

}  // namespace game
