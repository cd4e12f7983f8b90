#pragma once
// Pickups bob and turn gently so they read as things to take.
#include "engine/scene/component.h"

namespace content {

class LootIdleMotion : public engine::Component {
 public:
  float turnSpeed = 90.f;  // degrees per second
  float bobHeight = 0.15f;
  float bobSpeed = 2.5f;  // radians per second

  void Start() override;   // a random phase, so a row of pickups does not move in step
  void Update() override;  // turns and bobs the first child

 private:
  float phase_ = 0.f;
  float baseY_ = 0.f;
};

}  // namespace content
