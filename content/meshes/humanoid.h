#pragma once
// The chunky toy humanoid every hero, thug and civilian is made of: rounded boxes, capsules and
// spheres in solid colours, with face marks and one silhouette detail.
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/mesh.h"

namespace content {

struct HumanoidLook {
  enum class Detail { None, Hair, Beard, Headband, TankTop, Hoodie };
  engine::Color skin{0.96f, 0.76f, 0.6f, 1};
  engine::Color shirt{0.2f, 0.55f, 0.95f, 1};
  engine::Color shorts{0.15f, 0.2f, 0.35f, 1};
  engine::Color shoes{0.95f, 0.95f, 0.95f, 1};
  engine::Color bands{0.95f, 0.3f, 0.25f, 1};
  engine::Color hair{0.25f, 0.15f, 0.08f, 1};
  engine::Color marks{0.12f, 0.1f, 0.1f, 1};  // eyes and brows
  Detail detail = Detail::Hair;
  bool angryBrows = false;
};

// Each part sits in its own joint space: origin at the joint it hangs from, hanging down -Y,
// facing +Z like every object's forward (the run camera behind the hero sees its back).
struct HumanoidParts {
  engine::MeshPtr pelvis, torso, head, upperArm, forearm, thigh, shin;
};

// Where each joint sits on its parent in the rest pose (hero about 2 units tall).
struct HumanoidRig {
  glm::vec3 hips{0.f, 0.817f, 0.f};         // pelvis from the feet origin
  glm::vec3 spine{0.f, 0.103f, 0.f};        // torso bottom from the pelvis
  glm::vec3 neck{0.f, 0.619f, 0.f};         // head bottom from the torso bottom
  glm::vec3 shoulder{0.361f, 0.533f, 0.f};  // upper arm from the torso bottom (mirror x for the left)
  glm::vec3 elbow{0.f, -0.31f, 0.f};
  glm::vec3 hip{0.146f, -0.043f, 0.f};  // thigh from the pelvis (mirror x for the left)
  glm::vec3 knee{0.f, -0.387f, 0.f};
};

HumanoidParts BuildHumanoidParts(const HumanoidLook& look);
// The whole figure merged in the rest pose, origin at the feet (previews, crowds).
engine::MeshPtr BuildHumanoid(const HumanoidLook& look, const HumanoidRig& rig = {});

// Blend-shape deltas that make muscles swell (chest and shoulders on the torso, biceps on the
// upper arm); one delta per vertex of the given part.
std::vector<glm::vec3> TorsoMuscleDeltas(const engine::Mesh& torso);
std::vector<glm::vec3> ArmMuscleDeltas(const engine::Mesh& upperArm);

}  // namespace content
