#pragma once
// Turns its object about a local axis: saw blades, ramp arrows.
#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace content {

class Spinner : public engine::Component {
 public:
  glm::vec3 degreesPerSecond{0.f, 0.f, 360.f};
  void Update() override;
};

// Moves the stripes of a treadmill belt backwards and wraps them, so the belt reads as running.
class BeltScroll : public engine::Component {
 public:
  float speed = 3.f;     // units per second, towards -Z
  float length = 12.f;  // the belt's length; stripes wrap within [0, length)
  void Update() override;
};

}  // namespace content
