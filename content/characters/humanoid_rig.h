#pragma once
// The procedural humanoid every person of the game is built on: hero, thugs, civilians, the
// arm-wrestler, the boss and the shop previews. About 2 units tall at rest, facing +Z.
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/animation_player.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"

namespace content {

// Bone paths from the rig's root, as clips name them.
namespace bones {
inline constexpr std::string_view kHips = "Hips";
inline constexpr std::string_view kSpine = "Hips/Spine";
inline constexpr std::string_view kChest = "Hips/Spine/Chest";
inline constexpr std::string_view kNeck = "Hips/Spine/Chest/Neck";
inline constexpr std::string_view kHead = "Hips/Spine/Chest/Neck/Head";
inline constexpr std::string_view kHeadSocket = "Hips/Spine/Chest/Neck/Head/HeadSocket";
inline constexpr std::string_view kUpperArmL = "Hips/Spine/Chest/UpperArmL";
inline constexpr std::string_view kLowerArmL = "Hips/Spine/Chest/UpperArmL/LowerArmL";
inline constexpr std::string_view kHandL = "Hips/Spine/Chest/UpperArmL/LowerArmL/HandL";
inline constexpr std::string_view kHandSocketL = "Hips/Spine/Chest/UpperArmL/LowerArmL/HandL/HandSocketL";
inline constexpr std::string_view kUpperArmR = "Hips/Spine/Chest/UpperArmR";
inline constexpr std::string_view kLowerArmR = "Hips/Spine/Chest/UpperArmR/LowerArmR";
inline constexpr std::string_view kHandR = "Hips/Spine/Chest/UpperArmR/LowerArmR/HandR";
inline constexpr std::string_view kHandSocketR = "Hips/Spine/Chest/UpperArmR/LowerArmR/HandR/HandSocketR";
inline constexpr std::string_view kUpperLegL = "Hips/UpperLegL";
inline constexpr std::string_view kLowerLegL = "Hips/UpperLegL/LowerLegL";
inline constexpr std::string_view kFootL = "Hips/UpperLegL/LowerLegL/FootL";
inline constexpr std::string_view kFootSocketL = "Hips/UpperLegL/LowerLegL/FootL/FootSocketL";
inline constexpr std::string_view kUpperLegR = "Hips/UpperLegR";
inline constexpr std::string_view kLowerLegR = "Hips/UpperLegR/LowerLegR";
inline constexpr std::string_view kFootR = "Hips/UpperLegR/LowerLegR/FootR";
inline constexpr std::string_view kFootSocketR = "Hips/UpperLegR/LowerLegR/FootR/FootSocketR";
}  // namespace bones

// What the renderer draws on each bone once its procedural meshes exist: chunky toy shapes.
enum class BodyShape { Box, Capsule, Sphere };
enum class BodyColour { Skin, Shirt, Shorts, Shoes, Wristband, Face };
struct BodyPart {
  std::string_view bone;
  BodyShape shape;
  glm::vec3 size;    // full extents
  glm::vec3 offset;  // centre, in the bone's space
  BodyColour colour;
  bool muscle;  // swells with power (chest, shoulders, arms)
};
std::span<const BodyPart> HumanoidBodyParts();

// Builds the bones under `root` (which becomes the animated object) and returns the hips.
engine::GameObject* BuildHumanoidRig(engine::GameObject& root);

// The upper-body "action mask" for layer 1: spine, chest, arms, neck and head; never the legs.
engine::BoneMask HumanoidActionMask(const engine::GameObject& root);

// The first set of clips made for this rig (assets/animations/<name>.json).
std::span<const std::string_view> HumanoidClipNames();

// A rigged person with an animation player whose layer 1 carries the action mask.
const engine::Prefab& HumanoidPrefab();

}  // namespace content
