#include "content/room/gym_meshes.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <memory>

#include "content/meshes/mesh_transforms.h"
#include "content/palette.h"

namespace content::gym {
namespace {

using engine::Color;
using engine::MeshPtr;
namespace m = engine::meshes;

const Color kSteel{0.72f, 0.75f, 0.8f, 1};
const Color kRubber{0.16f, 0.17f, 0.2f, 1};

// Tier colours: iron grey, sporty blue, champion red, then gold for the last set.
Color Accent(int tier) {
  static const Color kTiers[] = {{0.45f, 0.48f, 0.52f, 1}, {0.2f, 0.5f, 0.95f, 1}, {0.92f, 0.3f, 0.3f, 1}, palette::Gold};
  return kTiers[std::clamp(tier, 0, 3)];
}

using place::Translate;
using place::TranslateRotate;

void Add(engine::Mesh& dst, const MeshPtr& part, const glm::mat4& at) { m::Append(dst, *part, at); }

// A dumbbell lying along X, centred.
void AddDumbbell(engine::Mesh& dst, glm::vec3 centre, float plate, Color color) {
  Add(dst, m::Cylinder(0.04f, 0.5f, 10, kSteel), TranslateRotate(centre, 90.f, {0, 0, 1}));
  for (float side : {-0.2f, 0.2f})
    Add(dst, m::Cylinder(plate, 0.1f, 14, color), TranslateRotate(centre + glm::vec3(side, 0.f, 0.f), 90.f, {0, 0, 1}));
}

}  // namespace

static MeshPtr MakeDumbbellRack(int tier) {
  auto mesh = std::make_shared<engine::Mesh>("DumbbellRack");
  const Color accent = Accent(tier);
  const float w = 1.1f;
  // Two shelves on four legs.
  for (float x : {-w / 2.f, w / 2.f})
    for (float z : {-0.25f, 0.25f}) Add(*mesh, m::Box({0.06f, 1.1f, 0.06f}, palette::Iron), Translate({x, 0.55f, z}));
  for (float y : {0.45f, 0.95f}) Add(*mesh, m::Box({w + 0.1f, 0.05f, 0.6f}, accent), Translate({0.f, y, 0.f}));
  const float plate = 0.09f + 0.025f * static_cast<float>(tier);
  for (float y : {0.45f, 0.95f})
    for (float z : {-0.14f, 0.14f})
      AddDumbbell(*mesh, {0.f, y + 0.025f + plate, z}, plate, tier >= 2 ? palette::Gold : kRubber);
  return mesh;
}

static MeshPtr MakeTreadmill(int tier) {
  auto mesh = std::make_shared<engine::Mesh>("Treadmill");
  const Color accent = Accent(tier);
  const float length = 1.7f + 0.1f * static_cast<float>(tier);
  Add(*mesh, m::RoundedBox({0.8f, 0.22f, length}, 0.06f, 2, accent), Translate({0.f, 0.11f, 0.f}));
  Add(*mesh, m::Box({0.62f, 0.03f, length - 0.2f}, kRubber), Translate({0.f, 0.235f, 0.f}));
  // Uprights and the console at the front (toward -Z, where the runner faces the room).
  for (float x : {-0.36f, 0.36f})
    Add(*mesh, m::Box({0.06f, 1.1f, 0.06f}, palette::Iron), TranslateRotate({x, 0.75f, -length / 2.f + 0.15f}, -12.f, {1, 0, 0}));
  Add(*mesh, m::RoundedBox({0.8f, 0.3f, 0.12f}, 0.04f, 2, palette::Iron), Translate({0.f, 1.3f, -length / 2.f}));
  Add(*mesh, m::Box({0.5f, 0.16f, 0.02f}, tier >= 2 ? palette::Gold : Color{0.4f, 0.9f, 0.7f, 1}),
      Translate({0.f, 1.32f, -length / 2.f - 0.065f}));
  return mesh;
}

static MeshPtr MakeWeightBench(int tier) {
  auto mesh = std::make_shared<engine::Mesh>("WeightBench");
  const Color accent = Accent(tier);
  Add(*mesh, m::RoundedBox({0.4f, 0.12f, 1.3f}, 0.05f, 2, accent), Translate({0.f, 0.5f, 0.f}));
  for (float z : {-0.5f, 0.5f}) Add(*mesh, m::Box({0.08f, 0.44f, 0.08f}, palette::Iron), Translate({0.f, 0.22f, z}));
  for (float z : {-0.5f, 0.5f}) Add(*mesh, m::Box({0.5f, 0.05f, 0.12f}, palette::Iron), Translate({0.f, 0.025f, z}));
  // The barbell on its rack above the head end.
  for (float x : {-0.35f, 0.35f}) Add(*mesh, m::Box({0.05f, 1.1f, 0.05f}, palette::Iron), Translate({x, 0.55f, 0.55f}));
  Add(*mesh, m::Cylinder(0.03f, 1.6f, 10, kSteel), TranslateRotate({0.f, 1.05f, 0.55f}, 90.f, {0, 0, 1}));
  const float plate = 0.16f + 0.04f * static_cast<float>(tier);
  for (float x : {-0.62f, 0.62f})
    Add(*mesh, m::Cylinder(plate, 0.08f, 14, tier >= 2 ? palette::Gold : kRubber), TranslateRotate({x, 1.05f, 0.55f}, 90.f, {0, 0, 1}));
  return mesh;
}

static MeshPtr MakePunchingBag(int tier) {
  auto mesh = std::make_shared<engine::Mesh>("PunchingBag");
  // Bags start in boxing red; plain iron grey would read as a post.
  static const Color kBags[] = {{0.9f, 0.25f, 0.22f, 1}, {0.2f, 0.4f, 0.9f, 1}, {0.15f, 0.15f, 0.18f, 1}, palette::Gold};
  const Color accent = kBags[std::clamp(tier, 0, 3)];
  const float radius = 0.26f + 0.04f * static_cast<float>(tier);
  const float height = 1.2f + 0.1f * static_cast<float>(tier);
  // A stand: base plate, post and arm; the bag hangs from the arm's end.
  Add(*mesh, m::Cylinder(0.45f, 0.06f, 16, palette::Iron), Translate({0.f, 0.03f, 0.f}));
  Add(*mesh, m::Cylinder(0.05f, 2.6f, 10, palette::Iron), Translate({0.f, 1.3f, 0.f}));
  Add(*mesh, m::Box({0.08f, 0.08f, 0.8f}, palette::Iron), Translate({0.f, 2.56f, -0.4f}));
  Add(*mesh, m::Cylinder(0.015f, 0.3f, 6, kSteel), Translate({0.f, 2.41f, -0.75f}));
  Add(*mesh, m::Capsule(radius, height, 16, 4, accent), Translate({0.f, 2.26f - height / 2.f, -0.75f}));
  Add(*mesh, m::Cylinder(radius + 0.01f, 0.08f, 16, tier >= 2 ? palette::Gold : Color{0.95f, 0.95f, 0.95f, 1}),
      Translate({0.f, 2.26f - height * 0.3f, -0.75f}));
  return mesh;
}

static MeshPtr MakeRoomShell() {
  auto mesh = std::make_shared<engine::Mesh>("GymRoom");
  const Color floor{0.87f, 0.72f, 0.52f, 1};
  const Color wall{0.96f, 0.95f, 0.9f, 1};
  const Color trim{0.3f, 0.72f, 0.62f, 1};
  const Color glass{0.7f, 0.9f, 1.f, 1};
  Add(*mesh, m::Plane(14.f, 17.f, 1, floor), Translate({0.f, 0.f, 0.5f}));
  // Floor boards as thin strips so the floor reads as wood.
  for (int i = 0; i < 7; ++i)
    Add(*mesh, m::Box({0.03f, 0.005f, 17.f}, {0.78f, 0.62f, 0.44f, 1}),
        Translate({-6.f + 2.f * static_cast<float>(i), 0.003f, 0.5f}));
  // A rubber mat under the weights and the bags.
  Add(*mesh, m::Box({3.f, 0.02f, 7.f}, {0.3f, 0.34f, 0.4f, 1}), Translate({-5.2f, 0.01f, 2.5f}));
  Add(*mesh, m::Box({3.f, 0.02f, 6.f}, {0.3f, 0.34f, 0.4f, 1}), Translate({5.2f, 0.01f, 2.5f}));
  // Walls: back, left, right, and a low one behind the view.
  Add(*mesh, m::Box({14.f, 5.f, 0.2f}, wall), Translate({0.f, 2.5f, 9.1f}));
  Add(*mesh, m::Box({0.2f, 5.f, 17.f}, wall), Translate({-7.1f, 2.5f, 0.5f}));
  Add(*mesh, m::Box({0.2f, 5.f, 17.f}, wall), Translate({7.1f, 2.5f, 0.5f}));
  Add(*mesh, m::Box({14.f, 5.f, 0.2f}, wall), Translate({0.f, 2.5f, -8.1f}));
  // A green band and skirting around the room.
  Add(*mesh, m::Box({14.f, 0.5f, 0.05f}, trim), Translate({0.f, 1.6f, 8.98f}));
  for (float x : {-6.98f, 6.98f}) Add(*mesh, m::Box({0.05f, 0.5f, 17.f}, trim), Translate({x, 1.6f, 0.5f}));
  // Windows on the back wall.
  for (float x : {-4.5f, 0.f, 4.5f}) {
    Add(*mesh, m::Box({2.6f, 1.8f, 0.06f}, {0.95f, 0.95f, 0.95f, 1}), Translate({x, 3.3f, 8.98f}));
    Add(*mesh, m::Box({2.4f, 1.6f, 0.06f}, glass), Translate({x, 3.3f, 8.95f}));
    Add(*mesh, m::Box({0.06f, 1.6f, 0.07f}, {0.95f, 0.95f, 0.95f, 1}), Translate({x, 3.3f, 8.93f}));
  }
  // A mirror on the left wall behind the racks.
  Add(*mesh, m::Box({0.05f, 2.f, 6.f}, {0.82f, 0.9f, 0.95f, 1}), Translate({-6.97f, 2.6f, 2.5f}));
  // Posters on the right wall.
  Add(*mesh, m::Box({0.05f, 1.2f, 0.9f}, {0.95f, 0.55f, 0.2f, 1}), Translate({6.97f, 3.2f, 1.f}));
  Add(*mesh, m::Box({0.05f, 1.2f, 0.9f}, {0.35f, 0.6f, 0.95f, 1}), Translate({6.97f, 3.2f, 4.f}));
  // Ceiling lamps hang into view near the top.
  for (float z : {0.f, 5.f})
    for (float x : {-3.f, 3.f}) Add(*mesh, m::Box({1.6f, 0.08f, 0.4f}, {1.f, 0.98f, 0.85f, 1}), Translate({x, 4.9f, z}));
  return mesh;
}

// Each piece is made once a process: the room is built again at every visit, and its items
// share their meshes.
static MeshPtr Once(std::map<int, MeshPtr>& made, int tier, MeshPtr (*make)(int)) {
  MeshPtr& m = made[tier];
  if (!m) m = make(tier);
  return m;
}

MeshPtr DumbbellRack(int tier) {
  static std::map<int, MeshPtr> made;
  return Once(made, tier, MakeDumbbellRack);
}
MeshPtr Treadmill(int tier) {
  static std::map<int, MeshPtr> made;
  return Once(made, tier, MakeTreadmill);
}
MeshPtr WeightBench(int tier) {
  static std::map<int, MeshPtr> made;
  return Once(made, tier, MakeWeightBench);
}
MeshPtr PunchingBag(int tier) {
  static std::map<int, MeshPtr> made;
  return Once(made, tier, MakePunchingBag);
}
MeshPtr RoomShell() {
  static const MeshPtr made = MakeRoomShell();
  return made;
}

}  // namespace content::gym
