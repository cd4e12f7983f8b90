#pragma once
#include "engine/scene/game_object.h"

namespace content {

// Capsules, bodies and joints on the humanoid rig's hips, chest, head, upper arms and upper legs,
// kinematic until a ragdoll helper lets them go limp. Limbs sit on the "Ragdoll" layer, which
// never meets the hero's "Player" layer. Swept collision keeps fast thrown bodies from passing
// through thin walls.
void BuildHumanoidRagdoll(engine::GameObject& body, bool sweptCollision);

}  // namespace content
