#pragma once
#include "engine/core/time.h"
#include "game/core/base_behaviour.h"

namespace game {

// A decoration that turns about its own up axis.
class SimpleRotator : public BaseBehaviour {
 public:
  float speed = 10.f;  // degrees per second
  void Update() override { CachedTransform()->Rotate({0.f, speed * engine::Time::DeltaTime(), 0.f}); }
};

}  // namespace game
