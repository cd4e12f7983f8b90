/*
 * Flips one ragdoll bone between simulation and animation through the rigidbody cached in Awake.
 */
#include "game/character/ragdoll_helper.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace game {

void RagdollHelper::Awake() { cachedBody = gameObject()->GetComponent<engine::Rigidbody>(); }

void RagdollHelper::SetLimp(bool limp) {
  // Covers a bone with no rigidbody and a call made before Awake.
  if (!cachedBody) return;
  cachedBody->SetUseGravity(limp);
  cachedBody->SetIsKinematic(!limp);
  cachedBody->SetVelocity(glm::vec3(0.f));
}

}  // namespace game
