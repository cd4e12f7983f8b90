/*
 * Assembles an enemy from a look: a move root, an optional trigger for contact, and a scaled body
 * with rig, meshes, head details and ragdoll. The meshes are rigid pieces hung on the bones, so
 * animation and ragdoll both move them without skinning. They are fetched by a key made of the
 * look's name and the part. The steps build on one another: bones come before the mask, parts and
 * ragdoll, and the hips have their physics body before the flying trigger is hung on them. The
 * caller gets pointers to the pieces it has to drive.
 */
#include "content/enemies/enemy_body.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "content/characters/humanoid_ragdoll.h"
#include "content/characters/humanoid_rig.h"
#include "content/meshes/humanoid_dress.h"
#include "content/obstacles/obstacle_looks.h"
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "game/character/animation_event_trigger.h"
#include "game/character/ragdoll_helper.h"
#include "game/character/trigger_listeners.h"
#include "game/obstacles/enemies/enemy_flight_trace.h"
#include "game/obstacles/obstacle_base.h"

namespace content {

namespace {

using engine::GameObject;
using engine::MeshPtr;
namespace m = engine::meshes;

constexpr engine::Color kMarks{0.08f, 0.06f, 0.06f, 1.f};
constexpr engine::Color kVisor{0.62f, 0.86f, 0.95f, 1.f};

// Maps a part's colour role to the look's own colours. Hands take the accent, and on the
// one-colour body the shoes keep their own colour too.
engine::Color ColourOf(const EnemyLook& look, BodyColour c) {
  // A bean body is one colour from head to foot, save the hands.
  if (look.head == EnemyLook::Head::Impostor && c != BodyColour::Wristband && c != BodyColour::Shoes) return look.shirt;
  switch (c) {
    case BodyColour::Skin: return look.skin;
    case BodyColour::Shirt: return look.shirt;
    case BodyColour::Shorts: return look.shorts;
    case BodyColour::Shoes: return look.shoes;
    case BodyColour::Wristband: return look.accent;
    case BodyColour::Face: return kMarks;
  }
  return look.skin;
}

// The key holds only the look's name and the part, while the builders bake in the look's colours
// and shapes. Two looks that differ must therefore have different names. Inside one look a part
// name may appear in several branches, such as "eye" or "hair", because a look has one head and
// one hair style.
MeshPtr Shared(const EnemyLook& look, const std::string& part, const std::function<MeshPtr()>& build) {
  return looks::SharedMesh("enemy/" + look.name + "/" + part, build);
}

GameObject* AddPart(GameObject& parent, const std::string& name, MeshPtr mesh, glm::vec3 offset,
                    glm::vec3 euler = glm::vec3(0.f)) {
  GameObject* g = looks::AddMesh(&parent, name, std::move(mesh), offset);
  if (euler != glm::vec3(0.f)) g->GetTransform().SetLocalRotation(engine::QuatFromEuler(euler));
  return g;
}

// Faces look along +Z, the enemy's forward: placed enemies are turned to the oncoming hero.
void BuildHead(GameObject& head, const EnemyLook& look) {
  switch (look.head) {
    case EnemyLook::Head::Impostor: {
      AddPart(head, "Hood",
              Shared(look, "hood", [&] { return BodyPartMesh(BodyShape::Sphere, {0.46f, 0.5f, 0.46f}, look.shirt, 0.05f); }),
              {0.f, 0.2f, -0.02f});
      AddPart(head, "Visor", Shared(look, "visor", [] { return m::RoundedBox({0.34f, 0.16f, 0.12f}, 0.06f, 2, kVisor); }),
              {0.f, 0.22f, 0.2f});
      AddPart(head, "VisorRim", Shared(look, "rim", [&] { return m::RoundedBox({0.38f, 0.04f, 0.1f}, 0.02f, 2, look.accent); }),
              {0.f, 0.31f, 0.2f});
      // Leaves before brows, hair and bandana, so those settings have no effect on this head.
      return;
    }
    case EnemyLook::Head::Alien: {
      // Both sides use the same mesh; only the offset and the tilt are mirrored by the sign.
      for (int side : {-1, 1}) {
        AddPart(head, "Eye", Shared(look, "eye", [] { return m::Sphere(0.06f, 10, 8, kMarks); }), {0.08f * side, 0.2f, 0.16f});
        AddPart(head, "Antenna", Shared(look, "antenna", [&] { return m::Cylinder(0.015f, 0.26f, 6, look.skin); }),
                {0.09f * side, 0.44f, 0.f}, {0.f, 0.f, -18.f * side});
        // The tip's place follows from the antenna: half its length is 0.13, and at 18 degrees
        // that adds about 0.04 sideways and 0.12 up to its centre, giving roughly 0.13 and 0.57.
        // Change the length or the tilt and this offset has to follow.
        AddPart(head, "AntennaTip", Shared(look, "antennaTip", [&] { return m::Sphere(0.045f, 8, 6, look.accent); }),
                {0.13f * side, 0.57f, 0.f});
      }
      break;
    }
    case EnemyLook::Head::Plain: {
      for (int side : {-1, 1})
        AddPart(head, "Eye", Shared(look, "eye", [] { return m::Sphere(0.03f, 8, 6, kMarks); }), {0.07f * side, 0.2f, 0.17f});
      break;
    }
  }
  for (int side : {-1, 1}) {
    // Angry brows slope down towards the nose.
    const glm::vec3 tilt = look.angryBrows ? glm::vec3(0.f, 0.f, 20.f * side) : glm::vec3(0.f);
    // The sign of the tilt follows the side, so on both brows the end at the nose drops: by about
    // 0.017 for half a brow of 0.05 at 20 degrees.
    AddPart(head, "Brow", Shared(look, "brow", [] { return m::Box({0.1f, 0.022f, 0.02f}, kMarks); }),
            {0.075f * side, 0.265f, 0.175f}, tilt);
  }
  switch (look.hairStyle) {
    case EnemyLook::Hair::Short:
      AddPart(head, "Hair", Shared(look, "hair", [&] { return m::RoundedBox({0.38f, 0.1f, 0.38f}, 0.04f, 2, look.hair); }),
              {0.f, 0.32f, -0.01f});
      break;
    case EnemyLook::Hair::Mohawk:
      AddPart(head, "Hair", Shared(look, "mohawk", [&] { return m::RoundedBox({0.07f, 0.14f, 0.34f}, 0.03f, 2, look.hair); }),
              {0.f, 0.38f, -0.02f});
      break;
    case EnemyLook::Hair::Bun:
      AddPart(head, "Hair", Shared(look, "hair", [&] { return m::RoundedBox({0.38f, 0.12f, 0.38f}, 0.05f, 2, look.hair); }),
              {0.f, 0.32f, -0.02f});
      AddPart(head, "Bun", Shared(look, "bun", [&] { return m::Sphere(0.09f, 10, 8, look.hair); }), {0.f, 0.36f, -0.17f});
      break;
    case EnemyLook::Hair::None:
      break;
  }
  // The radius of 0.19 is just over the head's half width of 0.18, so the band shows around it.
  if (look.bandana)
    AddPart(head, "Bandana", Shared(look, "bandana", [&] { return m::Cylinder(0.19f, 0.07f, 14, look.accent); }),
            {0.f, 0.27f, 0.f});
}

}  // namespace

// The owner is handed to both trigger listeners and to the flight trace. Without withTrigger there
// is no contact trigger, but the flying one is still made.
EnemyBody BuildEnemyBody(GameObject& root, game::ObstacleBase* owner, const EnemyLook& look, bool withTrigger) {
  EnemyBody out;
  out.moveRoot = GameObject::Create("MoveRoot", &root);
  if (withTrigger) {
    GameObject* trigger = GameObject::Create("Trigger", out.moveRoot);
    // The trigger hangs beside the body, not under it, so it misses the body's scale and has to be
    // scaled by hand. At scale 1.5 the centre is at 1.5 and the box is 3 high, reaching from 0 to
    // 3. It also stays upright when the body is hunched.
    trigger->GetTransform().SetLocalPosition({0.f, 1.f * look.scale, 0.f});
    trigger->AddComponent<engine::BoxCollider>(glm::vec3(1.2f, 2.f, 1.2f) * look.scale)->SetIsTrigger(true);
    trigger->AddComponent<game::TriggerListenerObstacle>()->SetObstacleLink(owner);
  }

  out.body = GameObject::Create("Body", out.moveRoot);
  engine::Transform& bt = out.body->GetTransform();
  bt.SetLocalScale(glm::vec3(look.scale));
  if (look.hunch != 0.f) bt.SetLocalRotation(engine::QuatFromEuler({look.hunch, 0.f, 0.f}));
  BuildHumanoidRig(*out.body);
  out.animator = out.body->AddComponent<engine::AnimationPlayer>();
  out.body->AddComponent<game::AnimationEventTriggerEnemy>();  // the shared clips' foot events
  // Only handed to the caller: unlike in HumanoidPrefab, the player's layer 1 is not given the
  // mask here.
  out.actionMask = HumanoidActionMask(*out.body);

  for (const BodyPart& part : HumanoidBodyParts()) {
    GameObject* bone = out.body->Find(part.bone);
    if (!bone) continue;
    // The bean covers head and torso in one piece.
    if (look.head == EnemyLook::Head::Impostor && part.bone == bones::kNeck) continue;
    const engine::Color colour = ColourOf(look, part.colour);
    // The part table has one row for each bone it names, so the bone's path is enough to tell a
    // look's parts apart.
    const std::string key = std::string(part.bone);
    AddPart(*bone, "Mesh", Shared(look, key, [&] { return BodyPartMesh(part.shape, part.size, colour, 0.05f); }), part.offset);
  }
  // The result of Find is used unchecked because BuildHumanoidRig has just made the head.
  BuildHead(*out.body->Find(bones::kHead), look);
  // True asks for swept collision, as these bodies get thrown at speed.
  BuildHumanoidRagdoll(*out.body, true);  // the colliders take the body's scale

  // Rides on the hips' body; switched on when the enemy is thrown.
  if (GameObject* hips = out.body->Find(bones::kHips)) {
    GameObject* flying = GameObject::Create("FlyingTrigger", hips);
    static const int ragdollLayer = engine::Layers::NameToLayer("Ragdoll");
    if (ragdollLayer >= 0) flying->SetLayer(ragdollLayer);
    flying->GetTransform().SetLocalPosition({0.f, 0.2f, 0.f});
    flying->AddComponent<engine::SphereCollider>(0.6f)->SetIsTrigger(true);
    flying->AddComponent<game::TriggerListenerEnemy>()->SetLinkedObstacle(owner);
    auto* trace = flying->AddComponent<game::EnemyFlightTrace>();
    trace->owner = owner;
    // The type is read once, here, so the owner must already have its type when the body is built.
    // Without an owner it is None.
    trace->enemyType = owner ? owner->CurrentType() : game::ObstacleType::None;
    // Switched off last, once the listener and the trace have their owner.
    flying->SetActive(false);
    out.flyingTrigger = flying;
  }
  return out;
}

}  // namespace content
