/*
 * Builds the safe that ends a bonus level: cached meshes, a short shake clip, two particle effects
 * and a door whose front can be dented through blend shapes. BuildBonusSafe assembles them under a
 * slot and wires them into the BonusLevelSafe component, which drives them from then on. The
 * meshes and the clip are made on first use and shared by later safes. SafeDoorMesh also records
 * how many vertices its front has, and AddSafeDoorShapes depends on that count, so the front must
 * stay the first part added to the door.
 */
#include "content/finales/bonus_safe.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/level/level_visuals.h"
#include "content/level/track_slot.h"
#include "content/meshes/mesh_transforms.h"
#include "content/palette.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_player.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/trigger_listeners.h"
#include "game/finales/bonus_level_safe.h"
#include "game/level/finale_camera_target.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshPtr;
namespace meshes = engine::meshes;

constexpr Color kSteel{0.66f, 0.7f, 0.76f, 1.f};
constexpr Color kSteelLight{0.8f, 0.83f, 0.88f, 1.f};
constexpr Color kSteelDark{0.34f, 0.37f, 0.42f, 1.f};
constexpr Color kCavity{0.08f, 0.08f, 0.1f, 1.f};
constexpr Color kFlash{1.f, 0.97f, 0.75f, 1.f};

// Door panel, hinge space.
constexpr float kDoorWidth = 2.5f;
constexpr float kDoorHeight = 2.7f;
constexpr float kDoorFront = -0.2f;  // the dentable face; the back face sits at +0.2
// Dents move vertices, so the front needs a fine grid: 2.5 / 20 puts them 0.125 apart across, well
// under the small dents' radius of 0.42.
constexpr int kDoorGrid = 20;
// Where the safe sits: the hero stops at the slot, the door a punch away; the last blow knocks
// the safe back to kSafeKnockedZ (what BonusLevelSafe moves it to).
constexpr float kSafeZ = 3.4f;
// The body is 3.4 high, so a centre at 1.9 puts its underside at 0.2, on top of the feet.
constexpr float kBodyY = 1.9f;
// The hinge sits half a door width to the right: the panel runs from -2.5 to 0 in hinge space and
// so ends up centred, from -1.25 to 1.25. Its front face lands at z = -1.9 and its back at -1.5.
constexpr glm::vec3 kHinge{1.25f, kBodyY, -1.7f};

using place::Translate;
using place::TranslateScale;

// The small dents are spaced so that they don't touch: rows are 0.85 apart and two radii make
// 0.84. They also stay inside the panel, the outermost reaching x = -2.42 of -2.5 and y = 1.27 of
// 1.35. A larger radius would let neighbours add their depths where they overlap. A full dent of
// 0.3 is still shallower than the 0.4 between the door's faces.
struct Dent {
  glm::vec2 centre;  // hinge space
  float radius;
  float depth;  // into the door at weight 100
};

// Shape 0: the big dent of the blow that bursts the door; 1..6: two columns of three.
constexpr Dent kDents[kSafeDoorShapes] = {
    {{-1.25f, 0.f}, 1.3f, 0.3f},   {{-2.f, 0.85f}, 0.42f, 0.3f},  {{-0.5f, 0.85f}, 0.42f, 0.3f},
    {{-2.f, 0.f}, 0.42f, 0.3f},    {{-0.5f, 0.f}, 0.42f, 0.3f},   {{-2.f, -0.85f}, 0.42f, 0.3f},
    {{-0.5f, -0.85f}, 0.42f, 0.3f},
};

// The front face is the first vertices of the door mesh; SafeDoorMesh counts them.
std::size_t g_frontVertices = 0;

MeshPtr SafeBodyMesh() {
  static MeshPtr m = [] {
    auto mesh = std::make_shared<engine::Mesh>("SafeBody");
    meshes::Append(*mesh, *meshes::RoundedBox({3.2f, 3.4f, 2.4f}, 0.18f, 2, kSteel), Translate({0.f, kBodyY, 0.f}));
    for (float x : {-1.3f, 1.3f})
      for (float z : {-0.9f, 0.9f})
        meshes::Append(*mesh, *meshes::Box({0.35f, 0.2f, 0.35f}, kSteelDark), Translate({x, 0.1f, z}));
    // The jamb the door closes into, and the dark inside it shows when open.
    meshes::Append(*mesh, *meshes::Box({0.2f, 3.1f, 0.5f}, kSteelDark), Translate({-1.35f, kBodyY, -1.4f}));
    meshes::Append(*mesh, *meshes::Box({0.2f, 3.1f, 0.5f}, kSteelDark), Translate({1.35f, kBodyY, -1.4f}));
    // The inner edges of the frame lie 1.35 above and below the centre and 1.25 to each side,
    // which is exactly the 2.5 by 2.7 door. Change the door's size and these numbers have to
    // follow.
    meshes::Append(*mesh, *meshes::Box({2.9f, 0.2f, 0.5f}, kSteelDark), Translate({0.f, kBodyY + 1.45f, -1.4f}));
    meshes::Append(*mesh, *meshes::Box({2.9f, 0.2f, 0.5f}, kSteelDark), Translate({0.f, kBodyY - 1.45f, -1.4f}));
    // The inside is not hollow: it is a thin dark panel lying on the body's front face at z =
    // -1.2. The gold therefore stands in front of it, between panel and door.
    meshes::Append(*mesh, *meshes::Box({2.5f, 2.7f, 0.02f}, kCavity), Translate({0.f, kBodyY, -1.21f}));
    return mesh;
  }();
  return m;
}

MeshPtr GoldStackMesh() {
  static MeshPtr m = [] {
    auto mesh = std::make_shared<engine::Mesh>("SafeGold");
    // Rows of 4, 3 and 2 bars, each 0.2 high, with the origin at the foot of the stack so that it
    // can be set straight on a floor.
    for (int row = 0; row < 3; ++row)
      for (int i = 0; i < 4 - row; ++i) {
        const float x = (static_cast<float>(i) - (3 - row) * 0.5f) * 0.55f;
        meshes::Append(*mesh, *meshes::RoundedBox({0.5f, 0.2f, 0.3f}, 0.04f, 1, palette::Gold),
                       Translate({x, 0.1f + 0.2f * static_cast<float>(row), 0.f}));
      }
    return mesh;
  }();
  return m;
}

// A bright star in front of the door: the flash of a landed punch.
MeshPtr HitFlashMesh() {
  static MeshPtr m = [] {
    auto mesh = std::make_shared<engine::Mesh>("SafeHitFlash");
    // Squashed along z, like the spikes below, so the star stays flat against the door.
    meshes::Append(*mesh, *meshes::Sphere(0.35f, 10, 6, kFlash), TranslateScale({0.f, 0.f, 0.f}, {1.f, 1.f, 0.3f}));
    for (int i = 0; i < 8; ++i) {
      const float a = glm::radians(45.f * static_cast<float>(i));
      glm::mat4 spike = glm::rotate(glm::mat4(1.f), a, {0.f, 0.f, 1.f});
      spike = glm::scale(spike, {1.f, 1.f, 0.3f});
      // Eight spikes 45 degrees apart, long and short in turn.
      meshes::Append(*mesh, *meshes::Cone(0.14f, i % 2 == 0 ? 0.9f : 0.6f, 6, kFlash), spike);
    }
    return mesh;
  }();
  return m;
}

engine::ClipPtr SafeHitClip() {
  static engine::ClipPtr clip = [] {
    engine::AnimationClip c;
    c.name = "SafeHit";
    c.length = 0.3f;
    // The track is addressed by name: it has to match the "Shake" child that BuildBonusSafe
    // creates under the object with the animation player.
    auto& shake = c.Track("Shake");
    // Each swing is weaker and opposite to the last (4, 2, then 1 degree of pitch), and the first
    // and last keys are zero, so the safe ends a hit exactly where it stood.
    const std::pair<float, glm::vec3> tilts[] = {
        {0.f, {0.f, 0.f, 0.f}}, {0.05f, {-4.f, 0.f, 3.f}}, {0.12f, {2.f, 0.f, -2.f}}, {0.2f, {-1.f, 0.f, 1.f}},
        {0.3f, {0.f, 0.f, 0.f}}};
    for (const auto& [t, e] : tilts) shake.rotation.AddKey(t, engine::QuatFromEuler(e));
    shake.position.AddKey(0.f, glm::vec3(0.f));
    // The push peaks together with the first tilt and goes towards +Z, away from the hero.
    shake.position.AddKey(0.05f, {0.f, 0.f, 0.12f});
    shake.position.AddKey(0.3f, glm::vec3(0.f));
    return engine::AnimationClips::Add(std::move(c));
  }();
  return clip;
}

GameObject* MeshChild(GameObject& parent, const char* name, MeshPtr mesh, glm::vec3 pos) {
  return AddMeshChild(parent, name, std::move(mesh), pos);
}

// Coins thrown out of the open safe, and sparkles hanging around it.
GameObject* GoldBurst(GameObject& parent) {
  GameObject* g = GameObject::Create("GoldBurst", &parent);
  g->GetTransform().SetLocalPosition({0.f, kBodyY - 0.6f, -1.8f});
  // The half turn about Y points the burst back towards the hero's side.
  g->GetTransform().SetLocalRotation(engine::QuatFromEuler({-40.f, 180.f, 0.f}));
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  ps->looping = false;
  ps->duration = 0.6f;
  ps->rateOverTime = 0.f;
  // With a zero rate the coins come from these two bursts alone, 65 in total; the duration of 0.6
  // has to outlast the second one at 0.25.
  ps->bursts = {{0.f, 40}, {0.25f, 25}};
  ps->startLifetime = {0.9f, 1.5f};
  ps->startSpeed = {5.f, 10.f};
  ps->startSize = {0.25f, 0.45f};
  ps->startColorMin = Color(1.f, 0.72f, 0.1f, 1.f);
  ps->startColorMax = Color(1.f, 0.92f, 0.4f, 1.f);
  ps->gravityModifier = 1.6f;
  // Coins already in the air keep their own path in world space, even when the safe is moved under
  // them.
  ps->simulationSpace = engine::SimulationSpace::World;
  ps->coneAngle = 35.f;
  // Stays off until something activates it; the object is handed to the safe in _finishFxs.
  g->SetActive(false);
  return g;
}

GameObject* Sparkles(GameObject& parent) {
  GameObject* g = GameObject::Create("Sparkles", &parent);
  g->GetTransform().SetLocalPosition({0.f, kBodyY, -1.6f});
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  ps->looping = true;
  // At 14 a second and lifetimes of 0.5 to 1 second, about ten sparkles are visible at a time.
  ps->rateOverTime = 14.f;
  ps->startLifetime = {0.5f, 1.f};
  ps->startSpeed = {0.3f, 1.2f};
  ps->startSize = {0.12f, 0.25f};
  ps->startColorMin = Color(1.f, 1.f, 0.85f, 1.f);
  ps->startColorMax = Color(1.f, 0.85f, 0.35f, 1.f);
  ps->shape = engine::EmitShape::Box;
  // Slightly larger than the 2.5 by 2.7 opening, so the sparkles reach over its frame.
  ps->boxSize = {2.6f, 2.8f, 0.4f};
  ps->colorOverLifetime.keys = {{0.f, Color(1.f)}, {1.f, Color(1.f, 1.f, 1.f, 0.f)}};
  g->SetActive(false);
  return g;
}

}  // namespace

MeshPtr SafeDoorMesh() {
  static MeshPtr m = [] {
    auto mesh = std::make_shared<engine::Mesh>("SafeDoor");
    // The front first: its vertices are the only ones the dents move.
    const glm::mat4 front = glm::rotate(Translate({-kDoorWidth * 0.5f, 0.f, kDoorFront}), glm::radians(-90.f), {1.f, 0.f, 0.f});
    meshes::Append(*mesh, *meshes::Plane(kDoorWidth, kDoorHeight, kDoorGrid, kSteelLight), front);
    // Has to be read right here: one more part appended before this line would be counted as front
    // and dented too.
    g_frontVertices = mesh->vertices.size();
    const glm::mat4 back = glm::rotate(Translate({-kDoorWidth * 0.5f, 0.f, -kDoorFront}), glm::radians(90.f), {1.f, 0.f, 0.f});
    meshes::Append(*mesh, *meshes::Plane(kDoorWidth, kDoorHeight, 2, kSteelDark), back);
    // The distance between the two faces, 0.4, which the edge strips below have to bridge.
    const float depth = -2.f * kDoorFront;
    // The strips are moved inwards by half their thickness, so their outer sides are flush with
    // the panel's outline.
    meshes::Append(*mesh, *meshes::Box({0.08f, kDoorHeight, depth}, kSteel), Translate({-kDoorWidth + 0.04f, 0.f, 0.f}));
    meshes::Append(*mesh, *meshes::Box({0.08f, kDoorHeight, depth}, kSteel), Translate({-0.04f, 0.f, 0.f}));
    meshes::Append(*mesh, *meshes::Box({kDoorWidth, 0.08f, depth}, kSteel), Translate({-kDoorWidth * 0.5f, kDoorHeight * 0.5f - 0.04f, 0.f}));
    meshes::Append(*mesh, *meshes::Box({kDoorWidth, 0.08f, depth}, kSteel), Translate({-kDoorWidth * 0.5f, -kDoorHeight * 0.5f + 0.04f, 0.f}));
    // The round dial with its spokes, and the hinges.
    const glm::mat4 dial = glm::rotate(Translate({-1.25f, 0.15f, kDoorFront - 0.06f}), glm::radians(90.f), {1.f, 0.f, 0.f});
    // The dial starts on the front face and is not among the counted vertices, so it keeps its
    // shape while the panel behind it gives way.
    meshes::Append(*mesh, *meshes::Cylinder(0.42f, 0.12f, 24, kSteel), dial);
    meshes::Append(*mesh, *meshes::Cylinder(0.12f, 0.2f, 12, kSteelDark), dial);
    // Three bars through the centre, 60 degrees apart, look like six spokes.
    for (int i = 0; i < 3; ++i) {
      glm::mat4 spoke = glm::rotate(Translate({-1.25f, 0.15f, kDoorFront - 0.16f}), glm::radians(60.f * static_cast<float>(i)),
                                    {0.f, 0.f, 1.f});
      meshes::Append(*mesh, *meshes::Box({0.95f, 0.07f, 0.07f}, kSteelDark), spoke);
    }
    for (float y : {-0.9f, 0.9f})
      meshes::Append(*mesh, *meshes::Cylinder(0.08f, 0.45f, 10, kSteelDark), Translate({0.02f, y, 0.f}));
    return mesh;
  }();
  return m;
}

void AddSafeDoorShapes(engine::MeshRenderer& door) {
  const engine::Mesh* mesh = door.GetMesh().get();
  // The offsets are stored by vertex index, so they fit this one mesh and a lookalike won't do.
  // Calling SafeDoorMesh() here also guarantees that g_frontVertices is set before the loop below
  // uses it.
  if (!mesh || mesh != SafeDoorMesh().get()) {
    engine::Log::Warning("AddSafeDoorShapes: the renderer on " + door.gameObject()->Name() +
                         " does not draw SafeDoorMesh(); its door gets no dents");
    return;
  }
  // Names and kDents are matched by index, so both lists must keep the same order.
  static const char* kNames[kSafeDoorShapes] = {"Open", "Dent1", "Dent2", "Dent3", "Dent4", "Dent5", "Dent6"};
  for (int s = 0; s < kSafeDoorShapes; ++s) {
    const Dent& d = kDents[s];
    // The arrays cover the whole mesh; vertices behind the front keep zero offsets and don't move.
    std::vector<glm::vec3> dPos(mesh->vertices.size(), glm::vec3(0.f));
    std::vector<glm::vec3> dNormal(mesh->vertices.size(), glm::vec3(0.f));
    const float r2 = d.radius * d.radius;
    for (std::size_t i = 0; i < g_frontVertices; ++i) {
      const glm::vec3& p = mesh->vertices[i].position;
      const glm::vec2 off = glm::vec2(p.x, p.y) - d.centre;
      // The squared distance as a share of the squared radius: 0 at the centre, 1 at the rim. No
      // square root is needed.
      const float q = glm::dot(off, off) / r2;
      if (q >= 1.f) continue;
      // A smooth pit, h = depth (1 - q)^2, pressed into the door; the face tilts along its slope.
      const float h = d.depth * (1.f - q) * (1.f - q);
      // The derivative of h by position. Halfway out in a small dent q is 0.25, so h = 0.3 * 0.75
      // * 0.75, about 0.17. At the rim both h and the slope fall to zero, so the pit joins the
      // flat door without a crease.
      const glm::vec2 slope = -4.f * d.depth * (1.f - q) * off / r2;
      dPos[i] = {0.f, 0.f, h};
      // Stored as a difference from the resting normal, as the positions are; at the centre of a
      // dent the slope is zero and so is this.
      dNormal[i] = glm::normalize(glm::vec3(slope, -1.f)) - mesh->vertices[i].normal;
    }
    door.AddBlendShape(kNames[s], std::move(dPos), std::move(dNormal));
  }
}

void BuildBonusSafe(GameObject& slot) {
  // Ground under the safe: the road itself ends where the hero stops.
  AddMeshChild(slot, "Plinth", RoadSlabMesh(10.f));

  GameObject* trigger = GameObject::Create("Trigger", &slot);
  // Spans z from -2.5 to -0.5, so the hero passes through it before reaching the slot's origin,
  // where he stops.
  trigger->GetTransform().SetLocalPosition({0.f, 2.f, -1.5f});
  trigger->AddComponent<engine::BoxCollider>(glm::vec3(12.f, 4.f, 2.f))->SetIsTrigger(true);
  trigger->AddComponent<game::TriggerListenerBonusSafe>();

  GameObject* safeObj = GameObject::Create("Safe", &slot);
  safeObj->GetTransform().SetLocalPosition({0.f, 0.f, kSafeZ});
  // An extra level between the safe and its visible parts: the hit clip moves this object, while
  // the safe itself can be moved back without the two overwriting each other. The effects and the
  // camera target hang on the safe and don't shake.
  GameObject* shake = GameObject::Create("Shake", safeObj);
  MeshChild(*shake, "Body", SafeBodyMesh(), glm::vec3(0.f));
  MeshChild(*shake, "Gold", GoldStackMesh(), {0.f, kBodyY - 1.35f, -1.34f});
  MeshChild(*shake, "GoldTop", GoldStackMesh(), {0.f, kBodyY - 0.1f, -1.34f});

  GameObject* door = GameObject::Create("Door", shake);
  // The door's origin is the hinge, so turning this object swings the panel open.
  door->GetTransform().SetLocalPosition(kHinge);
  auto* doorRenderer = door->AddComponent<engine::MeshRenderer>(SafeDoorMesh());
  AddSafeDoorShapes(*doorRenderer);

  // At z = -2.3 the flash stays clear of the dial's spokes, which reach to about -2.1.
  GameObject* flash = MeshChild(*shake, "HitFx", HitFlashMesh(), {0.f, kBodyY + 0.1f, kHinge.z - 0.6f});
  flash->SetActive(false);

  auto* safe = safeObj->AddComponent<game::BonusLevelSafe>();
  safeObj->AddComponent<game::FinaleCameraTarget>()->centre = {0.f, kBodyY, 0.f};
  safe->_safeDoor = doorRenderer;
  // The player sits on the safe because the clip's track names a child of it.
  safe->animation = safeObj->AddComponent<engine::AnimationPlayer>();
  safe->_hitClip = SafeHitClip();
  safe->_hitFx = flash;
  safe->_finishFxs = {GoldBurst(*safeObj), Sparkles(*safeObj)};
}

// The slot's plan is ignored: bonus safes are built alike.
void InstallBonusSafeFurnisher() {
  TrackSlots::SetFurnisher(TrackSlotKind::BonusSafe, [](GameObject& slot, const TrackSlot&) { BuildBonusSafe(slot); });
}

}  // namespace content
