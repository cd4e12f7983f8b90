/*
 * Makes the prefabs of pickups and of short particle effects, each a name plus a lambda that fills
 * in a root object. The three pickups share one build: a visual child, LootIdleMotion and a
 * trigger on the root, and a loot component linked to the visual and to a sparkle. The visual has
 * to be the root's first child, because LootIdleMotion moves Child(0). The lambdas capture their
 * settings by value, so they do not depend on the call that made them.
 */
#include "content/obstacles/loot_templates.h"

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/mesh_transforms.h"
#include "content/obstacles/loot_idle_motion.h"
#include "content/obstacles/obstacle_looks.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/loot_gem.h"
#include "game/obstacles/loot_power.h"
#include "game/obstacles/particles_pool_object.h"

namespace content {

namespace {

using namespace looks::colors;
using engine::meshes::Append;

using place::Translate;
using place::TranslateEuler;

// The sphere sits on the root, so it does not bob with the visual. Centred at height 0.8, a radius
// of 0.7 covers heights from 0.1 to 1.5.
void AddPickupTrigger(engine::GameObject& root, float radius) {
  auto* trigger = root.AddComponent<engine::SphereCollider>(radius);
  trigger->SetIsTrigger(true);
  trigger->SetCenter({0.f, 0.8f, 0.f});
}

// Merges simple shapes into one mesh, so a pickup needs a single renderer. A pack other than
// MeatFood gets the protein shapes. Each call builds a new mesh, whereas the gem and the key go
// through SharedMesh.
engine::MeshPtr FoodMesh(game::PowerPackType pack, game::PowerLootType size) {
  auto mesh = std::make_shared<engine::Mesh>("food");
  const bool big = size == game::PowerLootType::Big;
  if (pack == game::PowerPackType::MeatFood) {
    if (big) {  // a thick steak with a bone
      Append(*mesh, *engine::meshes::RoundedBox({1.1f, 0.35f, 0.8f}, 0.15f, 2, {0.70f, 0.25f, 0.18f, 1.f}), Translate({0.f, 0.f, 0.f}));
      Append(*mesh, *engine::meshes::Cylinder(0.09f, 0.9f, 8, kWhite), TranslateEuler({0.f, 0.05f, 0.f}, {0.f, 0.f, 90.f}));
    } else {  // a drumstick
      Append(*mesh, *engine::meshes::Sphere(0.3f, 10, 6, {0.72f, 0.42f, 0.20f, 1.f}), Translate({0.f, 0.f, 0.f}));
      // Laid along x, the bone runs from 0.125 to 0.575, so it starts inside the meat's radius of
      // 0.3 and sticks out by 0.275.
      Append(*mesh, *engine::meshes::Cylinder(0.07f, 0.45f, 8, kWhite), TranslateEuler({0.35f, 0.f, 0.f}, {0.f, 0.f, 90.f}));
    }
  } else {
    if (big) {  // a protein tub with a lid and a label
      Append(*mesh, *engine::meshes::Cylinder(0.42f, 0.8f, 14, {0.55f, 0.25f, 0.85f, 1.f}), Translate({0.f, 0.f, 0.f}));
      // The tub's top is at 0.4 and the lid spans 0.39 to 0.51, so the small overlap leaves no
      // gap. The label's radius is 0.01 more than the tub's, which keeps it visible.
      Append(*mesh, *engine::meshes::Cylinder(0.45f, 0.12f, 14, kWhite), Translate({0.f, 0.45f, 0.f}));
      Append(*mesh, *engine::meshes::Cylinder(0.43f, 0.25f, 14, kHazardYellow), Translate({0.f, 0.05f, 0.f}));
    } else {  // a shake bottle
      Append(*mesh, *engine::meshes::Cylinder(0.2f, 0.6f, 12, kWhite), Translate({0.f, 0.f, 0.f}));
      Append(*mesh, *engine::meshes::Cylinder(0.14f, 0.15f, 12, kKeyBlue), Translate({0.f, 0.37f, 0.f}));
    }
  }
  return mesh;
}

}  // namespace

engine::Prefab BurstFx(const std::string& name, engine::Color color, int count, float speed) {
  return engine::Prefab(name, [color, count, speed](engine::GameObject& root) {
    auto* fx = root.AddComponent<game::ParticlesPoolObject>();
    // The pieces all start at time 0 and live 1.1 seconds at most, so 1.2 lets the last one
    // finish.
    fx->lifeTime = 1.2f;
    fx->playOnStart = true;
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->looping = false;
    ps->playOnAwake = false;
    ps->duration = 0.2f;
    ps->rateOverTime = 0.f;
    // With the rate at zero, this single burst at time 0 is the only source of pieces.
    ps->bursts = {{0.f, count}};
    ps->startLifetime = {0.6f, 1.1f};
    ps->startSpeed = {speed * 0.5f, speed};
    ps->startSize = {0.15f, 0.4f};
    ps->startColorMin = color;
    // The mix moves alpha as well as colour: a glass colour with alpha 0.45 gives an upper end of
    // 0.45 * 0.7 + 0.3 = 0.615.
    ps->startColorMax = glm::mix(color, looks::colors::kWhite, 0.3f);
    ps->gravityModifier = 1.f;
    // In world space, pieces already thrown keep their path even if the effect's object moves.
    ps->simulationSpace = engine::SimulationSpace::World;
    ps->shape = engine::EmitShape::Sphere;
    ps->shapeRadius = 0.8f;
  });
}

engine::Prefab PickUpSparkle(const std::string& name, engine::Color color) {
  return engine::Prefab(name, [color](engine::GameObject& root) {
    // The same height as the centre of the pickup trigger.
    root.GetTransform().SetLocalPosition({0.f, 0.8f, 0.f});
    auto* fx = root.AddComponent<game::ParticlesPoolObject>();
    fx->lifeTime = 0.6f;
    fx->playOnStart = true;
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->looping = false;
    ps->playOnAwake = false;
    ps->duration = 0.1f;
    ps->rateOverTime = 0.f;
    ps->bursts = {{0.f, 12}};
    ps->startLifetime = {0.3f, 0.5f};
    // Bigger and quicker than dust, fading as they shrink: a glint, not a puff.
    ps->startSpeed = {2.5f, 4.5f};
    ps->startSize = {0.22f, 0.42f};
    ps->startColorMin = color;
    ps->startColorMax = looks::colors::kWhite;
    ps->sizeOverLifetime.keys = {{0.f, 1.f}, {1.f, 0.2f}};
    // Alpha drops only to 0.9 in the first 60 percent of a spark's life, then falls to zero in the
    // rest.
    ps->colorOverLifetime.keys = {{0.f, {1.f, 1.f, 1.f, 1.f}}, {0.6f, {1.f, 1.f, 1.f, 0.9f}}, {1.f, {1.f, 1.f, 1.f, 0.f}}};
    ps->shape = engine::EmitShape::Sphere;
    ps->shapeRadius = 0.3f;
  });
}

engine::Prefab FoodTemplate(game::PowerPackType pack, game::PowerLootType size) {
  const std::string name = std::string(game::Name(pack)) + "_" + std::string(game::Name(size));
  return engine::Prefab(name, [pack, size](engine::GameObject& root) {
    const bool big = size == game::PowerLootType::Big;
    engine::GameObject* visual = looks::AddMesh(&root, "Visual", FoodMesh(pack, size), {0.f, 0.8f, 0.f});
    root.AddComponent<LootIdleMotion>();
    AddPickupTrigger(root, big ? 0.9f : 0.7f);
    auto* food = root.AddComponent<game::LootPower>();
    food->visualRoot = visual;
    food->currentType = size;
    food->_fxLink = PickUpSparkle("FoodSparkle", big ? kHazardYellow : kWhite);
  });
}

engine::Prefab GemTemplate() {
  return engine::Prefab("Gem", [](engine::GameObject& root) {
    // Four sides and two rings make an octahedron: a cut crystal.
    auto mesh = looks::SharedMesh("gem", [] {
      auto m = engine::meshes::Sphere(0.45f, 4, 2, kGem);
      m->RecalculateNormals();
      return m;
    });
    engine::GameObject* visual = looks::AddMesh(&root, "Visual", mesh, {0.f, 0.9f, 0.f});
    // The stretch is on the visual, not in the shared mesh. LootIdleMotion changes only position
    // and rotation, so it survives the bobbing.
    visual->GetTransform().SetLocalScale({1.f, 1.4f, 1.f});
    auto* motion = root.AddComponent<LootIdleMotion>();
    motion->turnSpeed = 120.f;
    AddPickupTrigger(root, 0.7f);
    auto* gem = root.AddComponent<game::LootGem>();
    gem->_fxLink = PickUpSparkle("GemSparkle", kGem);
    gem->visualRoot = visual;
  });
}

engine::Prefab KeyTemplate() {
  return engine::Prefab("Key", [](engine::GameObject& root) {
    auto mesh = looks::SharedMesh("key", [] {
      auto m = std::make_shared<engine::Mesh>("key");
      // The disc is tipped to face along z and spans heights 0.05 to 0.65. The shaft reaches up to
      // 0.25, so the two overlap, and both teeth are shifted to positive x to stick out on one
      // side.
      Append(*m, *engine::meshes::Cylinder(0.3f, 0.12f, 14, kGold), TranslateEuler({0.f, 0.35f, 0.f}, {90.f, 0.f, 0.f}));
      Append(*m, *engine::meshes::Box({0.12f, 0.7f, 0.12f}, kGold), Translate({0.f, -0.1f, 0.f}));
      Append(*m, *engine::meshes::Box({0.22f, 0.1f, 0.12f}, kGold), Translate({0.1f, -0.3f, 0.f}));
      Append(*m, *engine::meshes::Box({0.16f, 0.1f, 0.12f}, kGold), Translate({0.08f, -0.45f, 0.f}));
      return m;
    });
    engine::GameObject* visual = looks::AddMesh(&root, "Visual", mesh, {0.f, 1.f, 0.f});
    auto* motion = root.AddComponent<LootIdleMotion>();
    // One full turn takes 2.4 seconds here, against 3 for the gem and 4 at the default speed.
    motion->turnSpeed = 150.f;
    AddPickupTrigger(root, 0.8f);
    auto* key = root.AddComponent<game::LootKey>();
    key->_fxLink = PickUpSparkle("KeySparkle", kGold);
    key->visualRoot = visual;
  });
}

}  // namespace content
