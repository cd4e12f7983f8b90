#pragma once
// Puts the toy body on the animated rig of content/characters: one mesh per body part on a child
// of its bone (so the bone itself stays free for clips and body scalers), the face and the look's
// detail on the head, and a "Muscle" blend shape on every part that swells with power.
#include <vector>

#include "content/characters/humanoid_rig.h"  // BodyColour
#include "content/meshes/humanoid.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"

namespace content {

struct DressedBody {
  std::vector<engine::ObjectRef<engine::MeshRenderer>> parts;
  std::vector<engine::ObjectRef<engine::MeshRenderer>> muscles;  // the parts with a "Muscle" shape
};

// root: the object BuildHumanoidRig built under. Bones the rig lacks are skipped with a warning.
DressedBody DressHumanoid(engine::GameObject& root, const HumanoidLook& look);
// One body part as a single low-poly piece: a rounded box (corners of `corner`), a capsule or a
// stretched sphere of `size`. Cheap enough for crowds; DressHumanoid builds finer parts.
engine::MeshPtr BodyPartMesh(BodyShape shape, const glm::vec3& size, engine::Color colour, float corner);
// The colour a part of the body takes from the look.
engine::Color BodyColourOf(BodyColour c, const HumanoidLook& look);
// Muscle swell 0..100 on every muscle part still alive (nothing where the weight is already that).
void SetMuscle(const DressedBody& body, float weight);

}  // namespace content
