/*
 * Turns the bones of a built humanoid into a ragdoll at rest. One table gives seven bones a
 * capsule size and a parent, and a single pass over it adds layer, body, collider, joint and
 * helper to each bone found. Bodies start kinematic and without gravity, so the animated pose
 * holds until something else releases them. The bones must exist before the call.
 */
#include "content/characters/humanoid_ragdoll.h"

#include <string_view>

#include "content/characters/humanoid_rig.h"
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/character/ragdoll_helper.h"

namespace content {
namespace {

struct RagdollBone {
  std::string_view path;
  std::string_view parent;  // empty: the root of the ragdoll
  float radius;
  float height;
  glm::vec3 center;
};

// Parents come before children, because a joint connects to the Rigidbody its parent was given
// earlier in the same pass.
constexpr RagdollBone kRagdoll[] = {
    {bones::kHips, "", 0.22f, 0.44f, {0.f, 0.f, 0.f}},
    {bones::kChest, bones::kHips, 0.26f, 0.6f, {0.f, 0.1f, 0.f}},
    {bones::kHead, bones::kChest, 0.18f, 0.36f, {0.f, 0.17f, 0.f}},
    {bones::kUpperArmL, bones::kChest, 0.09f, 0.6f, {0.f, -0.3f, 0.f}},
    {bones::kUpperArmR, bones::kChest, 0.09f, 0.6f, {0.f, -0.3f, 0.f}},
    {bones::kUpperLegL, bones::kHips, 0.1f, 0.85f, {0.f, -0.42f, 0.f}},
    {bones::kUpperLegR, bones::kHips, 0.1f, 0.85f, {0.f, -0.42f, 0.f}},
};

}  // namespace

void BuildHumanoidRagdoll(engine::GameObject& body, bool sweptCollision) {
  static const int ragdollLayer = engine::Layers::NameToLayer("Ragdoll");
  static const int playerLayer = engine::Layers::NameToLayer("Player");
  // A static initialiser, so the layer pair is set once, on the first call, however many bodies
  // are built; a negative layer number skips it.
  static const bool ignored = [] {
    if (ragdollLayer >= 0 && playerLayer >= 0) engine::Physics::IgnoreLayerCollision(ragdollLayer, playerLayer);
    return true;
  }();
  (void)ignored;
  for (const auto& rb : kRagdoll) {
    engine::GameObject* bone = body.Find(rb.path);
    if (!bone) continue;
    if (ragdollLayer >= 0) bone->SetLayer(ragdollLayer);
    auto* b = bone->AddComponent<engine::Rigidbody>();
    b->SetMass(rb.parent.empty() ? 4.f : 2.f);
    b->SetIsKinematic(true);
    b->SetUseGravity(false);
    if (sweptCollision) b->SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
    auto* c = bone->AddComponent<engine::CapsuleCollider>(rb.radius, rb.height);
    c->SetCenter(rb.center);
    if (!rb.parent.empty()) {
      auto* j = bone->AddComponent<engine::CharacterJoint>();
      // The parent's path is a prefix of the bone's own, as "Hips/Spine/Chest" is of the head's,
      // so a bone that was found has its parent too.
      j->SetConnectedBody(body.Find(rb.parent)->GetComponent<engine::Rigidbody>());
      j->SetAxis({0.f, -1.f, 0.f});
      j->SetSwingAxis({1.f, 0.f, 0.f});
      j->SetEnableCollision(false);
    }
    bone->AddComponent<game::RagdollHelper>();
  }
}

}  // namespace content
