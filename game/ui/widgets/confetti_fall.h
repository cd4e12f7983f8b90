#pragma once
// Paper bits that drift down from where they were laid out and settle on the panel's floor. They
// run on real time: the level-complete screen slows or stops the game's clock while it is up.
#include <vector>

#include <glm/glm.hpp>

#include "game/core/base_behaviour.h"

namespace game {

class ConfettiFall : public BaseBehaviour {
 public:
  float floorY = -420.f;      // where a bit comes to rest, in the parent's units
  float fallSpeed = 520.f;    // units a second, before each bit's own spread
  float swayWidth = 40.f;     // side to side, units
  float spinSpeed = 240.f;    // degrees a second

  void OnEnable() override;   // every bit starts again from its laid-out place
  void Update() override;

  bool Settled() const;

 private:
  struct Bit {
    glm::vec2 start{0.f};
    float speed = 0.f;
    float phase = 0.f;
    float spin = 0.f;
    float age = 0.f;
    bool resting = false;
  };
  std::vector<Bit> bits_;
  bool laidOut_ = false;
};

}  // namespace game
