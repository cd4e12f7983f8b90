#pragma once
// The hero's body as one skinned mesh on the humanoid rig: chunky rounded pieces (a V-shaped
// chest with pecs, round shoulders, biceps and forearms, thick legs, a big round head with face
// marks and the look's hair), each riding its bone. Muscles swell two ways with power: leaf
// "muscle bones" under the chest and arms (never animated, never physical) scale the pieces they
// carry, and a "Muscle" blend shape pushes the same pieces out along their normals.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace content {

struct HeroLook;

// A muscle bone and its local scale at no and at full power.
struct MuscleBone {
  engine::GameObject* bone = nullptr;
  glm::vec3 startScales{1.f};
  glm::vec3 finishScales{1.f};
};

// The mesh and how it binds; `bones` index the weights.
struct HeroSkin {
  engine::MeshPtr mesh;
  std::vector<engine::GameObject*> bones;
  std::vector<engine::BoneWeights> weights;
  std::vector<glm::vec3> muscleDeltas;  // the "Muscle" blend shape, in bind space
};

// Adds the muscle bones under the rig of `body` (built by BuildHumanoidRig) once and returns them.
std::vector<MuscleBone> AddHeroMuscleBones(engine::GameObject& body, const HeroLook& look);

// The body of `look` in the rig's current (rest) pose. underHat: the hair as it shows under a hat
// (a band at the back) instead of the look's own hair.
HeroSkin BuildHeroSkin(engine::GameObject& body, const HeroLook& look, bool underHat);

// As BuildHeroSkin on a freshly built rig, but the mesh is built once per look and shared by
// every hero of it: a level load then costs no body mesh. The bones are those of `body`.
HeroSkin SharedHeroSkin(engine::GameObject& body, const HeroLook& look, bool underHat);

// A skinned renderer named `name` under `parent` carrying `skin`, bound to the rig of `body`,
// with the muscle shape added. Null (after an error from the renderer) if the binding failed.
engine::SkinnedMeshRenderer* AddHeroSkinRenderer(engine::GameObject& parent, engine::GameObject& body,
                                                 const std::string& name, HeroSkin skin);

}  // namespace content
