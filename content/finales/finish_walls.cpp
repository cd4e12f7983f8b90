#include "content/finales/finish_walls.h"

#include <array>
#include <iterator>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/level/track_slot.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/finales/obstacle_brick_wall_finish.h"
#include "game/character/trigger_listeners.h"
#include "game/level/level_manager.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/obstacle_placer.h"
#include "game/obstacles/particles_pool_object.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshPtr;

constexpr glm::vec3 kBrick{1.25f, 0.625f, 0.8f};
constexpr int kRows = static_cast<int>(kFinishWallHeight / 0.625f);
constexpr int kColumns = static_cast<int>(kFinishWallWidth / 1.25f);
constexpr float kMortarGap = 0.06f;

struct BrickPalette {
  const char* name;
  std::array<Color, 3> bricks;
  Color mortar;
};

const BrickPalette kPalettes[] = {
    {"ObstacleBrickWallFinish",
     {Color(0.86f, 0.33f, 0.20f, 1.f), Color(0.93f, 0.42f, 0.24f, 1.f), Color(0.78f, 0.28f, 0.18f, 1.f)},
     Color(0.96f, 0.88f, 0.76f, 1.f)},
    {"ObstacleBrickWallFinishTerracotta",
     {Color(0.90f, 0.50f, 0.28f, 1.f), Color(0.82f, 0.40f, 0.22f, 1.f), Color(0.95f, 0.58f, 0.33f, 1.f)},
     Color(0.98f, 0.92f, 0.82f, 1.f)},
};

engine::MaterialPtr BoardMaterial() {
  static engine::MaterialPtr m = [] {
    auto mat = std::make_shared<engine::Material>(engine::ShaderKind::Lit, "FinishBoard");
    mat->blend = engine::BlendMode::Alpha;
    mat->renderQueue = engine::RenderQueue::Transparent;
    mat->depthWrite = false;
    return mat;
  }();
  return m;
}

// A light face on a darker rim, both tinted by the board colour, so every palette colour reads
// as a framed sign.
MeshPtr BoardMesh() {
  static MeshPtr m = [] {
    auto mesh = std::make_shared<engine::Mesh>("FinishBoard");
    engine::meshes::Append(*mesh, *engine::meshes::RoundedBox({4.5f, 2.2f, 0.12f}, 0.35f, 3, Color(0.45f, 0.45f, 0.5f, 1.f)),
                           glm::translate(glm::mat4(1.f), {0.f, 0.f, 0.04f}));
    engine::meshes::Append(*mesh, *engine::meshes::RoundedBox({4.1f, 1.8f, 0.1f}, 0.28f, 3, Color(1.f)),
                           glm::mat4(1.f));
    mesh->MarkChanged();
    return mesh;
  }();
  return m;
}

// One brick's centre and width, row by row from the ground, in running bond: odd rows start and
// end with a half brick.
struct BrickSlot {
  glm::vec3 centre;
  float width;
  int shade;
};
std::vector<BrickSlot> BrickSlots() {
  std::vector<BrickSlot> slots;
  const float left = -kFinishWallWidth * 0.5f;
  for (int row = 0; row < kRows; ++row) {
    const float y = kBrick.y * (row + 0.5f);
    float x = left;
    const bool offset = row % 2 == 1;
    const int count = offset ? kColumns + 1 : kColumns;
    for (int i = 0; i < count; ++i) {
      const bool half = offset && (i == 0 || i == count - 1);
      const float w = half ? kBrick.x * 0.5f : kBrick.x;
      slots.push_back({{x + w * 0.5f, y, 0.f}, w, (row * 7 + i * 3) % 3});
      x += w;
    }
  }
  return slots;
}

MeshPtr BrickMesh(float width, Color color) {
  return engine::meshes::RoundedBox({width - kMortarGap, kBrick.y - kMortarGap, kBrick.z}, 0.05f, 1, color);
}

// Every wall of a palette looks the same, so its brick meshes, the slots its bricks are laid in
// and the merged standing wall are built once and shared by all of them.
struct WallMeshes {
  std::array<MeshPtr, 3> full, half;
  MeshPtr solid;
  std::shared_ptr<const std::vector<game::FinishWallBrickSlot>> bricks;
};
// build: false only asks whether they are built yet (null if not).
const WallMeshes* MeshesOf(const BrickPalette& palette, bool build) {
  static std::array<WallMeshes, std::size(kPalettes)> cache;
  WallMeshes& m = cache[static_cast<std::size_t>(&palette - kPalettes)];
  if (m.solid || !build) return m.solid ? &m : nullptr;
  for (int s = 0; s < 3; ++s) {
    m.full[s] = BrickMesh(kBrick.x, palette.bricks[s]);
    m.half[s] = BrickMesh(kBrick.x * 0.5f, palette.bricks[s]);
  }
  m.solid = std::make_shared<engine::Mesh>("FinishWallSolid");
  engine::meshes::Append(*m.solid, *engine::meshes::Box({kFinishWallWidth - 0.04f, kFinishWallHeight - 0.04f, kBrick.z * 0.8f}, palette.mortar),
                         glm::translate(glm::mat4(1.f), {0.f, kFinishWallHeight * 0.5f, 0.f}));
  auto bricks = std::make_shared<std::vector<game::FinishWallBrickSlot>>();
  for (const BrickSlot& slot : BrickSlots()) {
    const MeshPtr& mesh = slot.width < kBrick.x ? m.half[slot.shade] : m.full[slot.shade];
    engine::meshes::Append(*m.solid, *mesh, glm::translate(glm::mat4(1.f), slot.centre));
    bricks->push_back({slot.centre, glm::vec3(slot.width - kMortarGap, kBrick.y - kMortarGap, kBrick.z), mesh});
  }
  m.solid->MarkChanged();
  m.bricks = std::move(bricks);
  return &m;
}
const WallMeshes& MeshesOf(const BrickPalette& palette) { return *MeshesOf(palette, true); }

// The bricks themselves are laid by the wall over the frames after it is copied.
void BuildBricks(GameObject& wallRoot, game::ObstacleBrickWallFinish& wall, const BrickPalette& palette) {
  const WallMeshes& meshes = MeshesOf(palette);
  GameObject* bricksRoot = GameObject::Create("Bricks", &wallRoot);
  wall.brickSlots = meshes.bricks;
  wall.brickLayer = engine::Layers::NameToLayer("LevelStuff");
  GameObject* fullWall = GameObject::Create("FullWall", &wallRoot);
  fullWall->AddComponent<engine::MeshRenderer>(meshes.solid);
  wall.fullWall = engine::ObjectRef<GameObject>(fullWall);
  wall.bricksRoot = engine::ObjectRef<GameObject>(bricksRoot);
}

void BuildBoard(GameObject& wallRoot, game::ObstacleBrickWallFinish& wall) {
  GameObject* textObject = GameObject::Create("PlaneText", &wallRoot);
  textObject->transform()->SetLocalPosition({0.f, kFinishWallHeight * 0.62f, -kBrick.z * 0.5f - 0.12f});
  auto* text = textObject->AddComponent<engine::TextMesh>();
  text->SetCharacterSize(1.6f);
  text->SetText("X1.0");
  // Bold white numbers with a dark outline, whatever the board's colour.
  text->outlineColor = Color(0.08f, 0.06f, 0.12f, 1.f);
  text->outlineWidth = 0.28f;
  // Shown only once numbered: OnCreateObstacle hides it until the finish line.
  text->SetColor(Color(1.f));
  // Behind the numbers (+Z is away from the camera) and moving with them when they fly off.
  GameObject* board = GameObject::Create("WallPlane", textObject);
  board->transform()->SetLocalPosition({0.f, 0.f, 0.08f});
  auto* r = board->AddComponent<engine::MeshRenderer>(BoardMesh(), BoardMaterial());
  // The wall tints it with the row's palette; the mesh is white with a darker rim.
  r->PropertyBlock().SetFloat("_Alpha", 1.f);
  wall.planeText = engine::ObjectRef<engine::TextMesh>(text);
  wall.wallPlane = engine::ObjectRef<GameObject>(board);
}

// build: false only asks whether it is built yet (null if not).
MeshPtr DoorMesh(bool build = true) {
  static MeshPtr shared;
  if (shared || !build) return shared;
  auto mesh = std::make_shared<engine::Mesh>("FinishBlockDoor");
  const Color steel(0.55f, 0.60f, 0.66f, 1.f), dark(0.28f, 0.31f, 0.36f, 1.f), leaf(0.68f, 0.72f, 0.78f, 1.f);
  const Color yellow(0.98f, 0.80f, 0.15f, 1.f), black(0.1f, 0.1f, 0.12f, 1.f);
  auto at = [](glm::vec3 p) { return glm::translate(glm::mat4(1.f), p); };
  const float h = kFinishWallHeight, w = kFinishWallWidth, d = kBrick.z;
  engine::meshes::Append(*mesh, *engine::meshes::Box({w, h, d}, steel), at({0.f, h * 0.5f, 0.f}));
  engine::meshes::Append(*mesh, *engine::meshes::Box({3.4f, 4.0f, 0.2f}, dark), at({0.f, 2.0f, -d * 0.5f - 0.05f}));
  engine::meshes::Append(*mesh, *engine::meshes::Box({2.9f, 3.7f, 0.2f}, leaf), at({0.f, 1.85f, -d * 0.5f - 0.12f}));
  engine::meshes::Append(*mesh, *engine::meshes::Cylinder(0.18f, 0.25f, 12, yellow),
                         at({1.0f, 1.8f, -d * 0.5f - 0.3f}) * glm::rotate(glm::mat4(1.f), glm::radians(90.f), {1.f, 0.f, 0.f}));
  // Hazard stripes along the top: the hero cannot go further.
  for (int i = 0; i < 10; ++i)
    engine::meshes::Append(*mesh, *engine::meshes::Box({w / 10.f, 0.4f, 0.1f}, i % 2 ? black : yellow),
                           at({-w * 0.5f + w / 20.f + i * w / 10.f, h - 0.35f, -d * 0.5f - 0.05f}));
  for (float x : {-4.2f, -2.6f, 2.6f, 4.2f})
    for (float y : {0.6f, 2.4f, 4.0f})
      engine::meshes::Append(*mesh, *engine::meshes::Sphere(0.09f, 8, 6, dark), at({x, y, -d * 0.5f - 0.02f}));
  mesh->MarkChanged();
  shared = mesh;
  return shared;
}

// Every closed door looks the same: one mesh for all of them.
void BuildDoor(GameObject& wallRoot, game::ObstacleBrickWallFinish& wall) {
  GameObject* door = GameObject::Create("BlockDoor", &wallRoot);
  door->AddComponent<engine::MeshRenderer>(DoorMesh());
  door->SetActive(false);
  wall.blockDoor = engine::ObjectRef<GameObject>(door);
}

void BuildFinishWall(GameObject& root, const BrickPalette& palette) {
  using namespace game;  // the hero's trigger listener
  auto* wall = root.AddComponent<game::ObstacleBrickWallFinish>();
  BuildBricks(root, *wall, palette);
  BuildBoard(root, *wall);
  BuildDoor(root, *wall);
  // Reached four units early, so the burst point lands inside the wall (see kBurstAhead).
  GameObject* trigger = GameObject::Create("Trigger", &root);
  trigger->transform()->SetLocalPosition({0.f, 2.f, -game::ObstacleBrickWallFinish::kBurstAhead});
  trigger->AddComponent<engine::BoxCollider>(glm::vec3(kFinishWallWidth, 4.f, 1.f))->SetIsTrigger(true);
  trigger->AddComponent<TriggerListenerObstacle>()->SetObstacleLink(wall);
  wall->_fxLink = FinishWallBurstFx();
  // Solid until the hero is near (or on a blocked wall, for good).
  wall->SetIsWallActivated(false);
}

}  // namespace

const engine::Prefab& FinishWallBurstFx() {
  static const engine::Prefab fx("FinishWallBurstFx", [](GameObject& root) {
    auto* life = root.AddComponent<game::ParticlesPoolObject>();
    life->playOnStart = true;
    life->lifeTime = 1.6f;
    auto chips = root.AddComponent<engine::ParticleSystem>();
    chips->looping = false;
    chips->duration = 0.2f;
    chips->rateOverTime = 0.f;
    chips->bursts = {{0.f, 36}};
    chips->startLifetime = {0.6f, 1.1f};
    chips->startSpeed = {6.f, 13.f};
    chips->startSize = {0.25f, 0.55f};
    chips->startColorMin = Color(0.80f, 0.30f, 0.18f, 1.f);
    chips->startColorMax = Color(0.98f, 0.55f, 0.30f, 1.f);
    chips->gravityModifier = 2.f;
    chips->simulationSpace = engine::SimulationSpace::World;
    chips->shape = engine::EmitShape::Sphere;
    chips->shapeRadius = 1.2f;
    chips->sizeOverLifetime.keys = {{0.f, 1.f}, {1.f, 0.3f}};
    GameObject* dustObject = GameObject::Create("Dust", &root);
    auto dust = dustObject->AddComponent<engine::ParticleSystem>();
    dust->looping = false;
    dust->duration = 0.3f;
    dust->rateOverTime = 0.f;
    dust->bursts = {{0.f, 14}};
    dust->startLifetime = {0.8f, 1.4f};
    dust->startSpeed = {1.5f, 4.f};
    dust->startSize = {1.2f, 2.4f};
    dust->startColorMin = Color(0.92f, 0.84f, 0.72f, 0.7f);
    dust->startColorMax = Color(1.f, 0.94f, 0.86f, 0.9f);
    dust->simulationSpace = engine::SimulationSpace::World;
    dust->shape = engine::EmitShape::Sphere;
    dust->shapeRadius = 1.5f;
    dust->colorOverLifetime.keys = {{0.f, Color(1.f)}, {1.f, Color(1.f, 1.f, 1.f, 0.f)}};
  });
  return fx;
}

std::vector<engine::Prefab> FinishWallTemplates() {
  std::vector<engine::Prefab> v;
  for (const BrickPalette& p : kPalettes) v.emplace_back(p.name, [&p](GameObject& root) { BuildFinishWall(root, p); });
  return v;
}

bool WarmFinishWallMeshes() {
  for (const BrickPalette& p : kPalettes)
    if (!MeshesOf(p, false)) {
      MeshesOf(p);
      return true;
    }
  if (!DoorMesh(false)) {
    DoorMesh();
    return true;
  }
  return false;
}

void FinishWallWarmup::Start() { StartRoutine(Warm()); }

engine::Routine FinishWallWarmup::Warm() {
  // The load's own frames are the heavy ones: start once the level stands.
  co_await engine::Until([] {
    const game::LevelManager* lm = game::LevelManager::Instance();
    return !lm || lm->IsGeneratorReady();
  });
  while (WarmFinishWallMeshes()) co_await engine::NextFrame();
}

void InstallFinishWallFurnisher() {
  TrackSlots::SetFurnisher(TrackSlotKind::FinishWall, [](GameObject& slot, const TrackSlot&) {
    slot.AddComponent<game::ObstaclePlacer>()->isFinishWall = true;
  });
}

}  // namespace content
