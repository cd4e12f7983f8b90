#pragma once
// One bone of the hero's ragdoll.
#include "game/core/base_behaviour.h"

namespace engine {
class Rigidbody;
}

namespace game {

class RagdollHelper : public BaseBehaviour {
 public:
  void Awake() override;  // finds the bone's body once
  engine::Rigidbody* CachedBody() const { return cachedBody; }
  // Limp (gravity, dynamic) or driven by the animation (kinematic, no gravity), at rest either way.
  void SetLimp(bool limp);

 private:
  engine::Rigidbody* cachedBody = nullptr;
};

}  // namespace game
