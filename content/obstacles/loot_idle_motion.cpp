/*
 * Bobs a pickup's first child on a sine wave around its starting height and turns it, while the
 * root and whatever is attached to it stay still.
 */
#include "content/obstacles/loot_idle_motion.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace content {

void LootIdleMotion::Start() {
  // The range is about two pi, one whole wave.
  phase_ = engine::Random::Range(0.f, 6.283f);
  if (engine::GameObject* visual = gameObject()->Child(0)) baseY_ = visual->GetTransform().LocalPosition().y;
}

void LootIdleMotion::Update() {
  engine::GameObject* visual = gameObject()->Child(0);
  if (!visual) return;
  engine::Transform& t = visual->GetTransform();
  phase_ += bobSpeed * engine::Time::DeltaTime();
  glm::vec3 p = t.LocalPosition();
  p.y = baseY_ + bobHeight * std::sin(phase_);
  t.SetLocalPosition(p);
  t.Rotate({0.f, turnSpeed * engine::Time::DeltaTime(), 0.f});
}

}  // namespace content
