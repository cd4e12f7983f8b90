/*
 * Builds the boss ring as one cached mesh shared by later arenas, and sets it under a slot with a
 * floor and the trigger for the bout. The mesh is already shifted by kBossAhead, so the ring is
 * attached at the slot's own origin and its centre falls where the boss stands.
 */
#include "content/finales/boss_arena.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "content/level/level_visuals.h"
#include "content/level/track_slot.h"
#include "content/meshes/mesh_transforms.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/scene/transform.h"
#include "game/character/trigger_listeners.h"

namespace content {
namespace {

using engine::Color;
namespace meshes = engine::meshes;

constexpr Color kStage{0.3f, 0.3f, 0.36f, 1.f};
constexpr Color kStageRim{1.f, 0.55f, 0.1f, 1.f};
constexpr Color kPost{0.85f, 0.15f, 0.15f, 1.f};
constexpr Color kRope{0.96f, 0.96f, 0.96f, 1.f};

using place::Translate;

engine::MeshPtr ArenaMesh() {
  static engine::MeshPtr m = [] {
    auto mesh = std::make_shared<engine::Mesh>("BossRing");
    constexpr float kRadius = 5.6f;
    meshes::Append(*mesh, *meshes::Cylinder(kRadius + 0.4f, 0.3f, 40, kStageRim), Translate({0.f, 0.15f, kBossAhead}));
    // The stage is 0.04 higher than the rim disc and 0.4 smaller in radius, so the rim shows as an
    // orange band around it.
    meshes::Append(*mesh, *meshes::Cylinder(kRadius, 0.34f, 40, kStage), Translate({0.f, 0.17f, kBossAhead}));
    // Four posts at the back half and ropes between them: the hero comes in through the open front.
    const float angles[] = {-80.f, -20.f, 20.f, 80.f};
    glm::vec3 posts[4];
    for (int i = 0; i < 4; ++i) {
      const float a = glm::radians(angles[i]);
      // Angles are measured from +Z, away from the hero: the post at -80 degrees lands near x =
      // -5.5, z = 4.2.
      posts[i] = {kRadius * std::sin(a), 0.f, kBossAhead + kRadius * std::cos(a)};
      meshes::Append(*mesh, *meshes::Cylinder(0.16f, 2.6f, 10, kPost), Translate(posts[i] + glm::vec3(0.f, 1.6f, 0.f)));
    }
    // Three spans for four posts; the last is not joined to the first, which leaves the front
    // open.
    for (int i = 0; i < 3; ++i) {
      const glm::vec3 a = posts[i], b = posts[i + 1];
      const glm::vec3 mid = (a + b) * 0.5f;
      const float len = glm::length(b - a);
      // Turns the box's long z side along the line from one post to the next.
      const float yaw = std::atan2(b.x - a.x, b.z - a.z);
      for (float h : {1.3f, 2.1f, 2.8f}) {
        const glm::mat4 rope = glm::rotate(Translate(mid + glm::vec3(0.f, h, 0.f)), yaw, {0.f, 1.f, 0.f});
        meshes::Append(*mesh, *meshes::Box({0.06f, 0.06f, len}, kRope), rope);
      }
    }
    return mesh;
  }();
  return m;
}

}  // namespace

void BuildBossArena(engine::GameObject& slot) {
  // Ground under the ring: the road itself ends where the hero stops.
  AddMeshChild(slot, "Floor", RoadSlabMesh(10.f));
  AddMeshChild(slot, "Ring", ArenaMesh());
  // Tall enough for a hero who jumps on the way in.
  engine::GameObject* trigger = engine::GameObject::Create("Trigger", &slot);
  // Reaches from the ground to a height of 6 and from z = -2.5 to -0.5, just before the stopping
  // point.
  trigger->GetTransform().SetLocalPosition({0.f, 3.f, -1.5f});
  trigger->AddComponent<engine::BoxCollider>(glm::vec3(12.f, 6.f, 2.f))->SetIsTrigger(true);
  trigger->AddComponent<game::TriggerListenerBoss>();
}

void InstallBossArenaFurnisher() {
  TrackSlots::SetFurnisher(TrackSlotKind::BossArena, [](engine::GameObject& slot, const TrackSlot&) {
    BuildBossArena(slot);
  });
}

}  // namespace content
