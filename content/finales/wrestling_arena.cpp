#include "content/finales/wrestling_arena.h"

#include <array>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/level/level_visuals.h"
#include "content/level/track_slot.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/transform.h"
#include "game/character/ragdoll_helper.h"
#include "game/character/trigger_listeners.h"
#include "game/finales/arm_wrestling_table.h"
#include "game/level/finale_camera_target.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/obstacle_placer_arm_wrestler.h"
#include "game/sdk/trevik.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshPtr;
namespace meshes = engine::meshes;

const Color kWood(0.62f, 0.4f, 0.24f, 1.f);
const Color kWoodDark(0.48f, 0.3f, 0.18f, 1.f);
const Color kMatRed(0.88f, 0.2f, 0.2f, 1.f);
const Color kMatBlue(0.2f, 0.42f, 0.9f, 1.f);
const Color kPeg(0.95f, 0.85f, 0.3f, 1.f);

// The table is built at the hero's size 1 (its layout scales it with him): a tall, narrow
// stand-up table whose top meets his hips, so his forearm stands on it with the grip above the
// middle. The bodies stand off its two ends.
constexpr float kTableHeight = 0.95f;
constexpr float kTableWidth = 1.2f;    // across the road
constexpr float kTableLength = 0.56f;  // along the road, between the two bodies

// One physical piece of the table: kinematic until the bout ends, then thrown.
void AddPiece(GameObject& table, const char* name, MeshPtr mesh, glm::vec3 at, glm::vec3 box, float mass) {
  static const int ragdollLayer = engine::Layers::NameToLayer("Ragdoll");
  GameObject* piece = GameObject::Create(name, &table);
  // The hero walks up to the table and never bumps it.
  if (ragdollLayer >= 0) piece->SetLayer(ragdollLayer);
  piece->GetTransform().SetLocalPosition(at);
  piece->AddComponent<engine::MeshRenderer>(std::move(mesh));
  piece->AddComponent<engine::BoxCollider>(box);
  auto* body = piece->AddComponent<engine::Rigidbody>();
  body->SetMass(mass);
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  piece->AddComponent<game::RagdollHelper>();
}

void BuildTablePieces(GameObject& table) {
  // The hero's half has the blue mat, the opponent's the red.
  const glm::vec3 top(kTableWidth, 0.07f, kTableLength);
  AddPiece(table, "Top", meshes::RoundedBox(top, 0.025f, 2, kWood), {0.f, kTableHeight - top.y * 0.5f, 0.f}, top, 3.f);
  const glm::vec3 leg(0.09f, kTableHeight - top.y, 0.09f);
  int n = 0;
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.2f, 0.2f}) {
      static const char* kLegs[] = {"LegA", "LegB", "LegC", "LegD"};
      AddPiece(table, kLegs[n++], meshes::Box(leg, kWoodDark), {x, leg.y * 0.5f, z}, leg, 1.f);
    }
  const glm::vec3 brace(kTableWidth - 0.16f, 0.06f, 0.05f);
  AddPiece(table, "Brace", meshes::Box(brace, kWoodDark), {0.f, 0.3f, 0.f}, brace, 0.5f);
  const glm::vec3 mat(kTableWidth - 0.1f, 0.015f, kTableLength * 0.5f - 0.03f);
  const float matY = kTableHeight + mat.y * 0.5f;
  AddPiece(table, "MatBlue", meshes::Box(mat, kMatBlue), {0.f, matY, -kTableLength * 0.25f}, mat, 0.3f);
  AddPiece(table, "MatRed", meshes::Box(mat, kMatRed), {0.f, matY, kTableLength * 0.25f}, mat, 0.3f);
  // The pegs the free hands hold, one at each wrestler's left.
  const glm::vec3 peg(0.05f, 0.16f, 0.05f);
  AddPiece(table, "PegLeft", meshes::Cylinder(0.025f, 0.16f, 10, kPeg), {-0.5f, kTableHeight + 0.08f, -0.16f}, peg, 0.2f);
  AddPiece(table, "PegRight", meshes::Cylinder(0.025f, 0.16f, 10, kPeg), {0.5f, kTableHeight + 0.08f, 0.16f}, peg, 0.2f);
}

GameObject* BuildConfetti(GameObject& parent) {
  GameObject* root = GameObject::Create("Confetti", &parent);
  root->GetTransform().SetLocalPosition({0.f, 2.f, 0.f});  // over the heads, in the hero's size
  auto* fx = root->AddComponent<engine::ParticleSystem>();
  fx->looping = false;
  fx->duration = 0.5f;
  fx->rateOverTime = 0.f;
  fx->bursts = {{0.f, 120}};
  fx->startLifetime = {1.5f, 2.5f};
  fx->startSpeed = {4.f, 9.f};
  fx->startSize = {0.12f, 0.25f};
  fx->startColorMin = Color(0.95f, 0.2f, 0.4f, 1.f);
  fx->startColorMax = Color(0.3f, 0.8f, 1.f, 1.f);
  fx->gravityModifier = 0.6f;
  fx->simulationSpace = engine::SimulationSpace::World;
  fx->shape = engine::EmitShape::Sphere;
  fx->shapeRadius = 1.f;
  root->SetActive(false);
  return root;
}

// The hero's size at a power step, as his body scaler grows him at the table (his own scale is 1
// there).
float HeroScaleAt(float power) {
  const game::TrevikGameConfig& cfg = game::Trevik::gameConfig();
  return cfg.playerScaleMin + (cfg.playerScaleMax - cfg.playerScaleMin) * power;
}

// Where the grip stands from the hero's stop at the road's end, in his size: in front of his right
// shoulder, a bent arm's reach ahead.
constexpr float kGripAcross = 0.28f;
constexpr float kGripAhead = 0.5f;

// Table layouts by power: the table takes the hero's size and stands under the grip.
std::vector<game::PowerTransformConfigs> TableLayouts() {
  std::vector<game::PowerTransformConfigs> v;
  for (float size : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
    const float h = HeroScaleAt(size);
    game::PowerTransformConfigs c;
    c.size = size;
    c.pos = {kGripAcross * h, 0.f, kWrestlingAreaLength + kGripAhead * h - kWrestlingTableZ};
    c.scales = glm::vec3(h);
    v.push_back(c);
  }
  return v;
}

// His place across the table: his right hand on the same grip, his right shoulder facing the
// hero's, so the two bodies stand off to either side of it.
std::vector<game::PowerTransformConfigs> OpponentPlaces() {
  std::vector<game::PowerTransformConfigs> v;
  for (float size : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
    const float h = HeroScaleAt(size);
    const float him = h * kArmwrestlerOverHero;
    game::PowerTransformConfigs c;
    c.size = size;
    c.pos = {kGripAcross * (h + him), 0.f, kWrestlingAreaLength + kGripAhead * (h + him) - kWrestlerPlacerZ};
    v.push_back(c);
  }
  return v;
}

// The wall he breaks: bricks on "LevelStuff" in running bond, and the same bricks as one solid mesh.
constexpr float kWallWidth = 10.f;
constexpr float kWallHeight = 5.f;
constexpr glm::vec3 kBrick{1.25f, 0.625f, 0.8f};
constexpr float kMortar = 0.06f;

void BuildWall(GameObject& wallRoot, game::ObstaclePlacerArmWrestler& placer) {
  const int levelStuff = engine::Layers::NameToLayer("LevelStuff");
  const std::array<Color, 3> shades = {Color(0.86f, 0.33f, 0.2f, 1.f), Color(0.93f, 0.42f, 0.24f, 1.f),
                                       Color(0.78f, 0.28f, 0.18f, 1.f)};
  auto solid = std::make_shared<engine::Mesh>("WrestlerWallSolid");
  meshes::Append(*solid, *meshes::Box({kWallWidth - 0.04f, kWallHeight - 0.04f, kBrick.z * 0.8f}, Color(0.96f, 0.88f, 0.76f, 1.f)),
                 glm::translate(glm::mat4(1.f), {0.f, kWallHeight * 0.5f, 0.f}));
  GameObject* bricks = GameObject::Create("Bricks", &wallRoot);
  const int rows = static_cast<int>(kWallHeight / kBrick.y);
  const int columns = static_cast<int>(kWallWidth / kBrick.x);
  int n = 0;
  for (int row = 0; row < rows; ++row) {
    const bool offset = row % 2 == 1;
    const int count = offset ? columns + 1 : columns;
    float x = -kWallWidth * 0.5f;
    for (int i = 0; i < count; ++i) {
      const bool half = offset && (i == 0 || i == count - 1);
      const float w = half ? kBrick.x * 0.5f : kBrick.x;
      const glm::vec3 centre(x + w * 0.5f, kBrick.y * (row + 0.5f), 0.f);
      x += w;
      MeshPtr mesh = meshes::RoundedBox({w - kMortar, kBrick.y - kMortar, kBrick.z}, 0.05f, 1, shades[(row * 7 + i * 3) % 3]);
      meshes::Append(*solid, *mesh, glm::translate(glm::mat4(1.f), centre));
      GameObject* brick = GameObject::Create("Brick" + std::to_string(n++), bricks);
      brick->SetLayer(levelStuff);
      brick->GetTransform().SetLocalPosition(centre);
      brick->AddComponent<engine::MeshRenderer>(mesh);
      brick->AddComponent<engine::BoxCollider>(glm::vec3(w - kMortar, kBrick.y - kMortar, kBrick.z));
      auto* body = brick->AddComponent<engine::Rigidbody>();
      body->SetIsKinematic(true);
      body->SetUseGravity(false);
      body->SetMass(0.6f);
      body->SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
      placer._allBricks.emplace_back(brick->AddComponent<game::Brick>());
    }
  }
  solid->MarkChanged();
  GameObject* full = GameObject::Create("FullWall", &wallRoot);
  full->AddComponent<engine::MeshRenderer>(solid);
  placer.bricksRoot = engine::ObjectRef<GameObject>(bricks);
  placer.fullWallRoot = engine::ObjectRef<GameObject>(full);
}

GameObject* Mark(GameObject& parent, const char* name, glm::vec3 at) {
  GameObject* g = GameObject::Create(name, &parent);
  g->GetTransform().SetLocalPosition(at);
  return g;
}

}  // namespace

void BuildWrestlingTable(GameObject& slot) {
  using namespace game;  // the hero's trigger listener
  GameObject* layoutRoot = GameObject::Create("ArmWrestlingTable", &slot);
  auto* table = layoutRoot->AddComponent<ArmWrestlingTable>();
  layoutRoot->AddComponent<FinaleCameraTarget>();
  table->_transformConfigs = TableLayouts();
  GameObject* tableRoot = GameObject::Create("Table", layoutRoot);
  BuildTablePieces(*tableRoot);
  table->table = engine::ObjectRef<GameObject>(tableRoot);
  table->confettiRoot = engine::ObjectRef<GameObject>(BuildConfetti(*layoutRoot));
  // Across the road just before the hero's end of the table: he cannot walk up without meeting it.
  GameObject* trigger = GameObject::Create("Trigger", &slot);
  trigger->GetTransform().SetLocalPosition({0.f, 2.f, -kWrestlingTableZ + kWrestlingAreaLength - 1.f});
  trigger->AddComponent<engine::BoxCollider>(glm::vec3(12.f, 6.f, 1.f))->SetIsTrigger(true);
  trigger->AddComponent<TriggerListenerWrestlingTable>();
}

void BuildArmWrestlerPlacer(GameObject& slot) {
  // Beyond the road's end: the floor the table, the wall and the opponent stand on.
  AddMeshChild(slot, "Floor", RoadSlabMesh(16.f));
  auto* placer = slot.AddComponent<game::ObstaclePlacerArmWrestler>();
  placer->finalPos = engine::ObjectRef<GameObject>(Mark(slot, "FinalPos", OpponentPlaces().front().pos));
  placer->wallPosition = engine::ObjectRef<GameObject>(Mark(slot, "WallPosition", {0.f, 0.f, 10.2f}));
  placer->startPosition = engine::ObjectRef<GameObject>(Mark(slot, "StartPosition", {0.f, 0.f, 13.5f}));
  placer->_transformConfigs = OpponentPlaces();
  // He waits behind the wall and punches it from there, so the bricks fly towards the table.
  GameObject* wall = Mark(slot, "Wall", {0.f, 0.f, 9.f});
  BuildWall(*wall, *placer);
  placer->SetIsWallActivated(false);
}

void InstallWrestlingFurnishers() {
  TrackSlots::SetFurnisher(TrackSlotKind::WrestlingTable,
                           [](GameObject& slot, const TrackSlot&) { BuildWrestlingTable(slot); });
}

}  // namespace content
