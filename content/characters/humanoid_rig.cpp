/*
 * Holds the humanoid's skeleton and body shapes as constant tables and builds the bones from them.
 * Each bone's path alone decides where it hangs, so the table's order matters: a parent must be
 * made before its children look it up. The body parts are only described here, keyed by the same
 * paths, for others to turn into meshes. The prefab joins the bones with an animation player and
 * limits its layer 1 to the upper body.
 */
#include "content/characters/humanoid_rig.h"

#include <array>
#include <string>

namespace content {
namespace {

using engine::GameObject;

// The path runs from the rig's root, but the position is relative to the parent bone. Down one leg
// the heights add up to 1 - 0.05 - 0.45 - 0.42 - 0.08 = 0, which puts the foot sockets level with
// the root's origin; a change to one leg length needs the hips' height changed with it.
struct BoneDef {
  std::string_view path;
  glm::vec3 localPosition;
};

// Parents come before children. Left is -X (the world is left-handed, +X right, +Z forward).
constexpr std::array<BoneDef, 22> kBones = {{
    {bones::kHips, {0.f, 1.f, 0.f}},
    {bones::kSpine, {0.f, 0.15f, 0.f}},
    {bones::kChest, {0.f, 0.25f, 0.f}},
    {bones::kNeck, {0.f, 0.32f, 0.f}},
    {bones::kHead, {0.f, 0.1f, 0.f}},
    {bones::kHeadSocket, {0.f, 0.32f, 0.f}},
    {bones::kUpperArmL, {-0.34f, 0.22f, 0.f}},
    {bones::kLowerArmL, {0.f, -0.34f, 0.f}},
    {bones::kHandL, {0.f, -0.3f, 0.f}},
    {bones::kHandSocketL, {0.f, -0.1f, 0.f}},
    {bones::kUpperArmR, {0.34f, 0.22f, 0.f}},
    {bones::kLowerArmR, {0.f, -0.34f, 0.f}},
    {bones::kHandR, {0.f, -0.3f, 0.f}},
    {bones::kHandSocketR, {0.f, -0.1f, 0.f}},
    {bones::kUpperLegL, {-0.15f, -0.05f, 0.f}},
    {bones::kLowerLegL, {0.f, -0.45f, 0.f}},
    {bones::kFootL, {0.f, -0.42f, 0.f}},
    {bones::kFootSocketL, {0.f, -0.08f, 0.08f}},
    {bones::kUpperLegR, {0.15f, -0.05f, 0.f}},
    {bones::kLowerLegR, {0.f, -0.45f, 0.f}},
    {bones::kFootR, {0.f, -0.42f, 0.f}},
    {bones::kFootSocketR, {0.f, -0.08f, 0.08f}},
}};

// Left and right rows are equal because the bones carry the sideways offset. Sockets and the bones
// without a row here draw nothing.
constexpr std::array<BodyPart, 17> kParts = {{
    {bones::kHips, BodyShape::Box, {0.46f, 0.24f, 0.3f}, {0.f, -0.02f, 0.f}, BodyColour::Shorts, false},
    {bones::kSpine, BodyShape::Box, {0.5f, 0.28f, 0.32f}, {0.f, 0.12f, 0.f}, BodyColour::Shirt, false},
    {bones::kChest, BodyShape::Box, {0.66f, 0.36f, 0.38f}, {0.f, 0.16f, 0.02f}, BodyColour::Shirt, true},
    {bones::kNeck, BodyShape::Capsule, {0.14f, 0.1f, 0.14f}, {0.f, 0.05f, 0.f}, BodyColour::Skin, false},
    {bones::kHead, BodyShape::Sphere, {0.36f, 0.38f, 0.36f}, {0.f, 0.17f, 0.f}, BodyColour::Skin, false},
    {bones::kUpperArmL, BodyShape::Capsule, {0.17f, 0.36f, 0.17f}, {0.f, -0.16f, 0.f}, BodyColour::Skin, true},
    {bones::kLowerArmL, BodyShape::Capsule, {0.14f, 0.32f, 0.14f}, {0.f, -0.15f, 0.f}, BodyColour::Skin, true},
    {bones::kHandL, BodyShape::Sphere, {0.14f, 0.14f, 0.14f}, {0.f, -0.06f, 0.f}, BodyColour::Wristband, false},
    {bones::kUpperArmR, BodyShape::Capsule, {0.17f, 0.36f, 0.17f}, {0.f, -0.16f, 0.f}, BodyColour::Skin, true},
    {bones::kLowerArmR, BodyShape::Capsule, {0.14f, 0.32f, 0.14f}, {0.f, -0.15f, 0.f}, BodyColour::Skin, true},
    {bones::kHandR, BodyShape::Sphere, {0.14f, 0.14f, 0.14f}, {0.f, -0.06f, 0.f}, BodyColour::Wristband, false},
    {bones::kUpperLegL, BodyShape::Capsule, {0.2f, 0.46f, 0.2f}, {0.f, -0.22f, 0.f}, BodyColour::Shorts, false},
    {bones::kLowerLegL, BodyShape::Capsule, {0.16f, 0.42f, 0.16f}, {0.f, -0.2f, 0.f}, BodyColour::Skin, false},
    {bones::kFootL, BodyShape::Box, {0.16f, 0.1f, 0.28f}, {0.f, -0.05f, 0.06f}, BodyColour::Shoes, false},
    {bones::kUpperLegR, BodyShape::Capsule, {0.2f, 0.46f, 0.2f}, {0.f, -0.22f, 0.f}, BodyColour::Shorts, false},
    {bones::kLowerLegR, BodyShape::Capsule, {0.16f, 0.42f, 0.16f}, {0.f, -0.2f, 0.f}, BodyColour::Skin, false},
    {bones::kFootR, BodyShape::Box, {0.16f, 0.1f, 0.28f}, {0.f, -0.05f, 0.06f}, BodyColour::Shoes, false},
}};

constexpr std::array<std::string_view, 11> kClipNames = {"Idle",      "Run",       "Walk", "TwoHandHit",
                                                         "AttackRH3", "AttackLH2", "Jump", "JumpLand",
                                                         "Death",     "FinalFlex", "DanceWin1"};

}  // namespace

// The span points into a constant table, so it stays valid for the program's life.
std::span<const BodyPart> HumanoidBodyParts() { return kParts; }

std::span<const std::string_view> HumanoidClipNames() { return kClipNames; }

GameObject* BuildHumanoidRig(GameObject& root) {
  for (const auto& b : kBones) {
    // "Hips/Spine/Chest" splits into the parent "Hips/Spine" and the name "Chest"; "Hips" has no
    // slash and goes straight under the root.
    const auto slash = b.path.rfind('/');
    GameObject* parent = slash == std::string_view::npos ? &root : root.Find(b.path.substr(0, slash));
    const std::string_view name = slash == std::string_view::npos ? b.path : b.path.substr(slash + 1);
    GameObject* bone = GameObject::Create(std::string(name), parent);
    bone->GetTransform().SetLocalPosition(b.localPosition);
  }
  return root.Find(bones::kHips);
}

// Starting at the spine leaves out the hips as well as the legs, so a layer under this mask does
// not move the bone that carries the whole body.
engine::BoneMask HumanoidActionMask(const GameObject& root) { return engine::BoneMask::Subtree(root, bones::kSpine); }

const engine::Prefab& HumanoidPrefab() {
  static const engine::Prefab prefab("Humanoid", [](GameObject& root) {
    BuildHumanoidRig(root);
    auto* player = root.AddComponent<engine::AnimationPlayer>();
    // The mask is taken from the root's bones, so the rig has to be built first.
    player->SetLayerMask(1, HumanoidActionMask(root));
  });
  return prefab;
}

}  // namespace content
