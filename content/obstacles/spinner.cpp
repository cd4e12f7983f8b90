/*
 * Both motions scale by frame time, so their speed stays the same at any frame rate.
 */
#include "content/obstacles/spinner.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace content {

void Spinner::Update() { transform()->Rotate(degreesPerSecond * engine::Time::DeltaTime()); }

void BeltScroll::Update() {
  for (const auto& child : gameObject()->Children()) {
    glm::vec3 p = child->GetTransform().LocalPosition();
    p.z -= speed * engine::Time::DeltaTime();
    // Adding length keeps the overshoot: with length 12, -0.03 becomes 11.97, so stripe spacing
    // holds.
    if (p.z < 0.f) p.z += length;
    child->GetTransform().SetLocalPosition(p);
  }
}

}  // namespace content
