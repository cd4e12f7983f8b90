/*
 * Lays out a fixed scene in code, with positions, angles and colours written as literals. Put
 * handles things that are just a mesh at a place, while the camera, light, text, particles and
 * hero are created by hand because they need other components. Order matters for the hero: the rig
 * is built before it is dressed, and the head socket is looked up only after that.
 */
#include "content/meshes/showcase.h"

#include "content/characters/humanoid_rig.h"
#include "content/meshes/humanoid_dress.h"
#include "content/meshes/props.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"

namespace content {
namespace {
using engine::GameObject;
using engine::MeshRenderer;

// Only a turn about the vertical axis, in degrees, can be given. A null material is handed to
// MeshRenderer as it is.
MeshRenderer* Put(GameObject* root, const char* name, engine::MeshPtr mesh, glm::vec3 at, float yaw = 0.f,
                  engine::MaterialPtr material = nullptr) {
  GameObject* g = GameObject::Create(name, root);
  g->GetTransform().SetLocalPosition(at);
  g->GetTransform().SetLocalEulerAngles({0.f, yaw, 0.f});
  return g->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
}
}  // namespace

void BuildShowcase(GameObject* root) {
  GameObject* camObj = GameObject::Create("Main Camera", root);
  camObj->SetTag("MainCamera");
  camObj->GetTransform().SetLocalPosition({0.f, 5.5f, -7.5f});
  camObj->GetTransform().SetLocalEulerAngles({22.f, 0.f, 0.f});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->fieldOfView = 55.f;
  cam->skyTopColor = {0.36f, 0.62f, 0.95f, 1.f};
  cam->skyBottomColor = {0.8f, 0.94f, 0.99f, 1.f};
  // Fog goes into the current render settings and not into an object under root, so this call
  // changes state outside the tree it builds.
  engine::RenderSettings& rs = engine::RenderSettings::Current();
  rs.fog = true;
  // Fog shares the sky's lower colour, so distant ground fades into the horizon instead of ending
  // at a visible edge.
  rs.fogColor = cam->skyBottomColor;
  rs.fogStartDistance = 25.f;
  rs.fogEndDistance = 70.f;

  GameObject* sun = GameObject::Create("Sun", root);
  sun->GetTransform().SetLocalEulerAngles({45.f, 30.f, 0.f});
  sun->AddComponent<engine::Light>();

  Put(root, "Road", RoadPiece(80.f), {0.f, 0.f, -6.f});
  for (const BrickSlot& s : BrickWallLayout(9.f, 3.2f))
    Put(root, "Brick", Brick(s.size), s.centre + glm::vec3(0.f, 0.f, 16.f));
  Put(root, "Board", FinishBoard(3.2f, 1.3f, {0.95f, 0.35f, 0.55f, 1.f}), {0.f, 3.9f, 16.4f});
  GameObject* label = GameObject::Create("BoardText", root);
  // At z 16.15 the text stands 0.25 nearer the camera than the board's origin at 16.4, so the
  // board does not cover it.
  label->GetTransform().SetLocalPosition({0.f, 4.6f, 16.15f});
  auto* text = label->AddComponent<engine::TextMesh>();
  text->SetText("X1.5");
  text->SetCharacterSize(1.f);
  text->outlineWidth = 0.2f;

  Put(root, "Crate", Crate(), {3.f, 0.f, 8.f}, 15.f);
  Put(root, "Box", CardboardBox(0.8f), {3.6f, 0.f, 6.6f}, -10.f);
  Put(root, "Barrel", Barrel({0.9f, 0.25f, 0.2f, 1.f}), {-3.4f, 0.f, 9.f});
  Put(root, "Glass", GlassPane(2.6f, 2.6f), {-2.6f, 0.f, 12.f}, 0.f,
      engine::MakeTransparent(std::make_shared<engine::Material>()));
  // The gems form a diagonal row: the first is at x -1.5, z 4 with no turn, the last at x 1.5, z
  // 8.5 turned by 60 degrees.
  for (int i = 0; i < 4; ++i)
    Put(root, "Gem", Gem(0.45f), {-1.5f + static_cast<float>(i), 0.9f, 4.f + static_cast<float>(i) * 1.5f},
        20.f * static_cast<float>(i));
  Put(root, "Shake", ShakeBottle(), {1.8f, 0.6f, 3.f});
  Put(root, "Tub", ProteinTub(), {-2.2f, 0.45f, 5.f});
  Put(root, "Key", Key(), {0.8f, 1.f, 9.f}, 30.f);

  GameObject* sparkle = GameObject::Create("Sparkle", root);
  sparkle->GetTransform().SetLocalPosition({0.f, 0.5f, 6.f});
  // A pitch of -90 points the object's forward axis straight up; the camera's positive 22 tilts
  // down by the same rule.
  sparkle->GetTransform().SetLocalEulerAngles({-90.f, 0.f, 0.f});
  auto* ps = sparkle->AddComponent<engine::ParticleSystem>();
  ps->rateOverTime = 25.f;
  ps->startLifetime = {0.6f, 1.2f};
  ps->startSpeed = {1.5f, 3.f};
  ps->startSize = {0.15f, 0.3f};
  ps->startColorMin = {1.f, 0.9f, 0.4f, 1.f};
  ps->startColorMax = {0.5f, 1.f, 0.9f, 1.f};
  ps->gravityModifier = 0.3f;
  ps->colorOverLifetime.keys = {{0.f, {1, 1, 1, 1}}, {1.f, {1, 1, 1, 0}}};

  // The hero on the animated rig, a little pumped up, with a cap on the head socket.
  GameObject* hero = GameObject::Create("Hero", root);
  hero->GetTransform().SetLocalPosition({0.f, 0.f, 0.5f});
  hero->GetTransform().SetLocalScale(glm::vec3(1.2f));
  BuildHumanoidRig(*hero);
  SetMuscle(DressHumanoid(*hero, HumanoidLook{}), 60.f);
  if (GameObject* socket = hero->Find(bones::kHeadSocket)) {
    GameObject* cap = GameObject::Create("Cap", socket);
    cap->AddComponent<MeshRenderer>(Hat(HatShape::Cap, {0.95f, 0.3f, 0.25f, 1.f}, {0.95f, 0.95f, 0.95f, 1.f}));
    // The rig's head is smaller than the one hats are modelled on, and its hair sits high.
    cap->GetTransform().SetLocalPosition({0.f, 0.07f, 0.f});
    // Scales multiply down the tree: 1.2 on the hero times 0.85 here gives about 1.02, as long as
    // no joint between them has a scale of its own.
    cap->GetTransform().SetLocalScale(glm::vec3(0.85f));
  }
}

}  // namespace content
