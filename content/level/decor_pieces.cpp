/*
 * Makes the scenery beside the road and the spawner points that ask for it. Each water piece is
 * merged into one mesh when the table is built, while a city piece keeps a list of buildings and
 * creates one object for each of them whenever its prefab is built. DecorTable groups both sets by
 * size, and AddDecorSpawners lays slots of those sizes along a segment; both take their lengths
 * from DecorSizeLength, so pieces and slots agree. In piece space +x points away from the road, z
 * runs along it and y = 0 is the surface.
 */
#include "content/level/decor_pieces.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/mesh_transforms.h"
#include "content/palette.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "game/progression/decor_spawner.h"
#include "game/progression/random_color.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshPtr;
using game::DecorSizeType;
using game::DecorType;
namespace mesh = engine::meshes;

// Several shapes share these colours, so a change here spreads: kTrunk also paints coconuts, masts
// and pier posts, kHullWhite the buoys and the lighthouse, kLeaves the green buoy band.
constexpr Color kSand{0.97f, 0.87f, 0.62f, 1.f};
constexpr Color kRock{0.56f, 0.6f, 0.64f, 1.f};
constexpr Color kTrunk{0.62f, 0.43f, 0.27f, 1.f};
constexpr Color kLeaves{0.3f, 0.76f, 0.36f, 1.f};
constexpr Color kHullWhite{0.96f, 0.96f, 0.98f, 1.f};
constexpr Color kHullRed{0.92f, 0.3f, 0.28f, 1.f};
constexpr Color kPlank{0.74f, 0.53f, 0.33f, 1.f};
constexpr Color kWater{0.25f, 0.63f, 0.87f, 1.f};

// How deep every base reaches: the road climbs, the water stays at one height.
constexpr float kDepth = 40.f;

// Same shapes at every build, independent of the game's random stream.
class Dice {
 public:
  // Xorshift never leaves a state of zero, so the + 1 matters: without it seed 0 would give the
  // same value for ever. The multiplier spreads neighbouring seeds such as 1 and 2 far apart.
  explicit Dice(std::uint32_t seed) : s_(seed * 2654435761u + 1u) {}
  float Next(float lo, float hi) {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // The remainder runs from 0 to 9999, so both lo and hi can come up. Each call moves the stream
    // on, so adding or removing a roll changes everything rolled after it.
    return lo + (hi - lo) * static_cast<float>(s_ % 10000u) / 9999.f;
  }

 private:
  std::uint32_t s_;
};

using place::Translate;
using place::TranslateRotate;
using place::TranslateRotateScale;
using place::TranslateScale;

// A column whose top is at `top`, reaching down to the depth.
void Column(engine::Mesh& dst, const MeshPtr& unit, glm::vec3 footprint, float top, glm::vec2 at, float yaw = 0.f,
            Color tint = Color(1.f)) {
  // Only the top is chosen; the height follows from it. A top of 9 gives h = 49 and a centre at 9
  // - 24.5 = -15.5, so the column spans 9 down to -40. footprint.y is ignored.
  const float h = top + kDepth;
  mesh::Append(dst, *unit, TranslateRotateScale({at.x, top - h * 0.5f, at.y}, yaw, {0.f, 1.f, 0.f}, {footprint.x, h, footprint.z}), tint);
}

// The trunk stays upright and is only shifted by half the lean, while the crown and nut take all
// of it: with a lean of 0.8 the trunk stands at x + 0.4 and the crown at x + 0.8. The trunk mesh
// is one unit high, so its y scale is the height itself.
void Palm(engine::Mesh& dst, glm::vec3 base, float height, float lean) {
  static const MeshPtr trunk = mesh::Cylinder(0.22f, 1.f, 8, kTrunk);
  static const MeshPtr crown = mesh::Cone(1.6f, 0.9f, 7, kLeaves);
  static const MeshPtr nut = mesh::Sphere(0.22f, 6, 4, kTrunk);
  mesh::Append(dst, *trunk, TranslateScale(base + glm::vec3(lean * 0.5f, height * 0.5f, 0.f), {1.f, height, 1.f}));
  const glm::vec3 top = base + glm::vec3(lean, height, 0.f);
  mesh::Append(dst, *crown, Translate(top - glm::vec3(0.f, 0.2f, 0.f)));
  mesh::Append(dst, *nut, Translate(top + glm::vec3(0.25f, -0.35f, 0.15f)));
}

// A sand column with its top at 0.4, one or two palms and a rock near the rim. The unit disc is
// scaled by the radius, and z gets an extra 0.8 to 1.1 so the islets are not all round. Palms are
// rooted at y = 0.4, the same height as the sand; change both together.
void Islet(engine::Mesh& dst, Dice& d, glm::vec2 at, float radius) {
  static const MeshPtr disc = mesh::Cylinder(1.f, 1.f, 12, kSand);
  static const MeshPtr rock = mesh::Sphere(1.f, 6, 4, kRock);
  const float h = 0.4f + kDepth;
  mesh::Append(dst, *disc, TranslateScale({at.x, 0.4f - h * 0.5f, at.y}, {radius, h, radius * d.Next(0.8f, 1.1f)}));
  const int palms = radius > 3.5f ? 2 : 1;
  for (int i = 0; i < palms; ++i)
    Palm(dst, {at.x + d.Next(-1.f, 1.f), 0.4f, at.y + d.Next(-radius * 0.5f, radius * 0.5f)}, d.Next(3.f, 5.f),
         d.Next(-0.8f, 0.8f));
  mesh::Append(dst, *rock, TranslateScale({at.x + radius * 0.6f, 0.5f, at.y - radius * 0.4f}, glm::vec3(d.Next(0.6f, 1.1f))));
}

// The parts are placed in the boat's own space and multiplied by one base matrix, so they turn
// together. The stripe is 2.05 wide against the hull's 2, which keeps its sides just outside the
// hull instead of in the same plane.
void Boat(engine::Mesh& dst, Dice& d, glm::vec2 at) {
  static const MeshPtr hull = mesh::RoundedBox({2.f, 0.9f, 5.f}, 0.35f, 2, kHullWhite);
  static const MeshPtr stripe = mesh::Box({2.05f, 0.2f, 4.6f}, kHullRed);
  static const MeshPtr cabin = mesh::RoundedBox({1.4f, 1.f, 1.8f}, 0.2f, 2, kHullWhite);
  static const MeshPtr mast = mesh::Cylinder(0.08f, 4.f, 6, kTrunk);
  static const MeshPtr sail = mesh::Box({0.05f, 3.f, 1.8f}, {1.f, 0.97f, 0.9f, 1.f});
  const float yaw = d.Next(-25.f, 25.f);
  const glm::mat4 base = TranslateRotate({at.x, 0.f, at.y}, yaw, {0.f, 1.f, 0.f});
  mesh::Append(dst, *hull, base * Translate({0.f, 0.2f, 0.f}));
  mesh::Append(dst, *stripe, base * Translate({0.f, 0.35f, 0.f}));
  mesh::Append(dst, *cabin, base * Translate({0.f, 1.1f, -0.8f}));
  mesh::Append(dst, *mast, base * Translate({0.f, 2.6f, 0.8f}));
  mesh::Append(dst, *sail, base * Translate({0.f, 2.9f, 1.8f}));
}

// The bands have a radius of 0.42 around a body of 0.4, so they show on the outside.
void Buoy(engine::Mesh& dst, glm::vec2 at, bool red) {
  static const MeshPtr body = mesh::Cylinder(0.4f, 1.2f, 8, kHullWhite);
  static const MeshPtr band = mesh::Cylinder(0.42f, 0.4f, 8, kHullRed);
  static const MeshPtr bandGreen = mesh::Cylinder(0.42f, 0.4f, 8, kLeaves);
  mesh::Append(dst, *body, Translate({at.x, 0.3f, at.y}));
  mesh::Append(dst, *(red ? band : bandGreen), Translate({at.x, 0.5f, at.y}));
}

// Builds one merged water piece centred on z = 0. The variant picks the kind, and any value other
// than 0 or 1 gives boats. Equal seeds start the same stream of rolls.
MeshPtr WaterMesh(int variant, float length, std::uint32_t seed) {
  static const MeshPtr unit = mesh::Box(glm::vec3(1.f), kRock);
  auto out = std::make_shared<engine::Mesh>();
  Dice d(seed);
  const float half = length * 0.5f;
  switch (variant) {
    case 0:  // islets with palms
      // The margins keep islets off the ends of the piece. A length of 12 has half = 6 and gets a
      // single islet at z = 0; a length of 48 gets four, at -18, -6, 6 and 18.
      for (float z = -half + 6.f; z <= half - 4.f; z += 12.f) Islet(*out, d, {d.Next(-2.f, 4.f), z}, d.Next(2.5f, 4.5f));
      break;
    case 1:  // rock pillars
      // The step is rolled again after each pillar, so the gaps differ and the number of pillars
      // is not fixed by the length.
      for (float z = -half + 3.f; z <= half - 2.f; z += d.Next(4.f, 7.f))
        Column(*out, unit, {d.Next(2.f, 4.f), 0.f, d.Next(2.f, 4.f)}, d.Next(1.f, 9.f), {d.Next(-3.f, 6.f), z},
               d.Next(0.f, 45.f));
      break;
    default:  // boats between buoys
      // Each boat brings its own pair of buoys on the road side, at x = -5. For a length of 12 the
      // boat sits at z = 0 and the buoys at -5 and 1.
      for (float z = -half + 6.f; z <= half - 5.f; z += 12.f) {
        Boat(*out, d, {d.Next(0.f, 5.f), z});
        Buoy(*out, {-5.f, z - 5.f}, true);
        Buoy(*out, {-5.f, z + 1.f}, false);
      }
      break;
  }
  return out;
}

// The arm-wrestling area: a pier with flags and a lighthouse at its end.
MeshPtr WaterPierMesh(float length) {
  static const MeshPtr post = mesh::Cylinder(0.25f, 1.f, 6, kTrunk);
  static const MeshPtr deck = mesh::Box(glm::vec3(1.f), kPlank);
  static const MeshPtr tower = mesh::Cylinder(1.6f, 1.f, 12, kHullWhite);
  static const MeshPtr band = mesh::Cylinder(1.65f, 1.5f, 12, kHullRed);
  static const MeshPtr lamp = mesh::Sphere(1.2f, 10, 6, palette::Gold);
  static const MeshPtr flag = mesh::Box({0.05f, 1.f, 1.6f}, kHullRed);
  auto out = std::make_shared<engine::Mesh>();
  const float half = length * 0.5f;
  // The deck stops 2 short of each end, and the rows of posts below begin at the same margin. It
  // lies on the road side of the piece, from x = -4 to 0.
  mesh::Append(*out, *deck, TranslateScale({-2.f, 0.6f, 0.f}, {4.f, 0.3f, length - 4.f}));
  for (float z = -half + 2.f; z <= half - 2.f; z += 4.f)
    for (float x : {-3.8f, -0.2f}) {
      mesh::Append(*out, *post, TranslateScale({x, 0.6f - kDepth * 0.5f, z}, {1.f, kDepth, 1.f}));
      if (x > -1.f && static_cast<int>(z) % 8 == 0) {
        mesh::Append(*out, *post, TranslateScale({x, 2.f, z}, {0.5f, 3.f, 0.5f}));
        mesh::Append(*out, *flag, Translate({x, 3.f, z + 0.8f}));
      }
    }
  const float towerZ = half - 6.f;
  // Same rule as Column, on a unit cylinder: the height is 47 and the centre 7 - 23.5 = -16.5, so
  // the tower spans 7 down to -40. The bands and the lamp use fixed heights and must be moved by
  // hand if the top changes.
  mesh::Append(*out, *tower, TranslateScale({6.f, 7.f - (7.f + kDepth) * 0.5f, towerZ}, {1.f, 7.f + kDepth, 1.f}));
  for (float y : {2.f, 5.f}) mesh::Append(*out, *band, Translate({6.f, y, towerZ}));
  mesh::Append(*out, *lamp, Translate({6.f, 8.f, towerZ}));
  return out;
}

// The bonus area: a treasure islet with a heap of gold.
MeshPtr WaterTreasureMesh(float length) {
  static const MeshPtr ingot = mesh::Box({1.2f, 0.5f, 0.6f}, palette::Gold);
  static const MeshPtr chest = mesh::RoundedBox({2.f, 1.4f, 1.4f}, 0.2f, 2, kPlank);
  auto out = std::make_shared<engine::Mesh>();
  Dice d(77);
  Islet(*out, d, {3.f, -length * 0.25f}, 4.5f);
  Islet(*out, d, {4.f, length * 0.2f}, 6.f);
  // Three layers of three: i % 3 picks the place along x, i / 3 the layer. The lowest ingots are
  // centred at 0.65 and are 0.5 high, so they rest on the sand at 0.4; the next layers are centred
  // at 1.15 and 1.65.
  for (int i = 0; i < 9; ++i)
    mesh::Append(*out, *ingot,
                 TranslateRotate({2.5f + static_cast<float>(i % 3) * 1.3f, 0.65f + static_cast<float>(i / 3) * 0.5f,
                     length * 0.2f + d.Next(-1.f, 1.f)}, d.Next(-30.f, 30.f), {0.f, 1.f, 0.f}));
  // Half the chest's height of 1.4 above the sand at 0.4 gives the 1.1.
  mesh::Append(*out, *chest, Translate({6.5f, 1.1f, length * 0.2f + 2.f}));
  return out;
}

// The lambda holds a shared pointer, so objects built from the prefab draw the same mesh and the
// geometry is made only once.
engine::Prefab MeshPiece(std::string name, MeshPtr m) {
  return engine::Prefab(std::move(name), [m](GameObject& root) {
    root.AddComponent<game::DecorBase>();
    GameObject::Create("Mesh", &root)->AddComponent<engine::MeshRenderer>(m);
  });
}

// A city block: its own colour per building, so every copy of a piece looks different.
struct Building {
  // Centre of the footprint, as x and z.
  glm::vec2 at;
  glm::vec3 size;  // height: above the fog
  bool round = false;
};

// Buildings stay separate objects instead of being merged, since one mesh could not take a colour
// per building. The list moves into the prefab, which then owns it.
engine::Prefab CityPiece(std::string name, std::vector<Building> buildings) {
  return engine::Prefab(std::move(name), [buildings = std::move(buildings)](GameObject& root) {
    // Both shapes measure one unit each way (a radius of 0.5 is a diameter of 1), so a building's
    // size can serve directly as its scale.
    static const MeshPtr box = mesh::Box(glm::vec3(1.f));
    static const MeshPtr tower = mesh::Cylinder(0.5f, 1.f, 12);
    root.AddComponent<game::DecorBase>();
    for (const Building& b : buildings) {
      GameObject* g = GameObject::Create(b.round ? "Tower" : "Block", &root);
      // size.y is the top, not the full height. A top of 12 gives h = 52 and a centre at -14,
      // which leaves the foot at -40.
      const float h = b.size.y + kDepth;
      g->GetTransform().SetLocalPosition({b.at.x, b.size.y - h * 0.5f, b.at.y});
      g->GetTransform().SetLocalScale({b.size.x, h, b.size.z});
      g->AddComponent<engine::MeshRenderer>(b.round ? tower : box);
    }
    root.AddComponent<game::RandomColor>();
  });
}

// Walks along z and fills the length with buildings of random depth, each with a possible taller
// one behind it, further from the road. minTop and maxTop bound the front row; the back row uses
// 1.5 and 1.6 times those.
std::vector<Building> CityRow(float length, std::uint32_t seed, float minTop, float maxTop, float farRowChance) {
  Dice d(seed);
  std::vector<Building> out;
  const float half = length * 0.5f;
  // Stops once 3 or less is left, so no sliver of a building appears at the end.
  for (float z = -half; z < half - 3.f;) {
    // The cap keeps the last building inside the piece. With a length of 12 and rolls of 5 and 8,
    // the first takes z from -6 to -1 and the second is cut from 8 to the remaining 7. Taking 0.6
    // off the drawn depth leaves a gap between neighbours.
    const float depth = std::min(d.Next(4.f, 8.f), half - z);
    out.push_back({{d.Next(-4.f, -2.f) + 3.f, z + depth * 0.5f}, {d.Next(4.f, 6.f), d.Next(minTop, maxTop), depth - 0.6f},
                   d.Next(0.f, 1.f) < 0.15f});
    if (d.Next(0.f, 1.f) < farRowChance)
      out.push_back({{d.Next(8.f, 11.f), z + depth * 0.5f}, {d.Next(5.f, 7.f), d.Next(minTop * 1.5f, maxTop * 1.6f), depth - 0.6f}});
    z += depth;
  }
  return out;
}

// Longest first, because AddDecorSpawners takes the first size that fits. DecorTable also hands
// out seeds in this order, so reordering the list reshapes the pieces too.
constexpr std::array<DecorSizeType, 5> kStretches = {DecorSizeType::DecorX4, DecorSizeType::DecorX3,
                                                     DecorSizeType::DecorX2, DecorSizeType::DecorX15,
                                                     DecorSizeType::DecorX1};

std::string PieceName(const char* kind, DecorSizeType size) { return std::string(kind) + std::string(game::Name(size)); }

}  // namespace

// The switch has no default, so a compiler can warn when a new size lacks a length. Sizes listed
// in kStretches need a length above zero: with 0 the filling loop in AddDecorSpawners would never
// advance.
float DecorSizeLength(DecorSizeType size) {
  switch (size) {
    case DecorSizeType::DecorX1: return 12.f;
    case DecorSizeType::DecorX15: return 18.f;
    case DecorSizeType::DecorX2: return 24.f;
    case DecorSizeType::DecorX3: return 36.f;
    case DecorSizeType::DecorX4: return 48.f;
    case DecorSizeType::Armwrestling:
    case DecorSizeType::Bonus: return 40.f;
    case DecorSizeType::None: break;
  }
  return 0.f;
}

std::vector<game::DecorData> DecorTable() {
  game::DecorData water{DecorType::Water, {}};
  game::DecorData city{DecorType::City, {}};
  // Five seeds are used per size, 1 to 5 for the longest and up to 25 for the shortest. Inserting
  // a piece shifts the seeds of those after it and so changes their shapes; the finale pieces have
  // fixed seeds of their own.
  std::uint32_t seed = 1;
  for (DecorSizeType size : kStretches) {
    const float len = DecorSizeLength(size);
    game::DecorDataValue w{size, {}};
    w.decorLinks.push_back(MeshPiece(PieceName("Islets", size), WaterMesh(0, len, seed++)));
    w.decorLinks.push_back(MeshPiece(PieceName("Rocks", size), WaterMesh(1, len, seed++)));
    w.decorLinks.push_back(MeshPiece(PieceName("Boats", size), WaterMesh(2, len, seed++)));
    water.decorValues.push_back(std::move(w));
    game::DecorDataValue c{size, {}};
    c.decorLinks.push_back(CityPiece(PieceName("Blocks", size), CityRow(len, seed++, 2.f, 12.f, 0.7f)));
    c.decorLinks.push_back(CityPiece(PieceName("Towers", size), CityRow(len, seed++, 8.f, 24.f, 0.4f)));
    city.decorValues.push_back(std::move(c));
  }
  const float arena = DecorSizeLength(DecorSizeType::Armwrestling);
  water.decorValues.push_back({DecorSizeType::Armwrestling, {MeshPiece("Pier", WaterPierMesh(arena))}});
  water.decorValues.push_back(
      {DecorSizeType::Bonus, {MeshPiece("Treasure", WaterTreasureMesh(DecorSizeLength(DecorSizeType::Bonus)))}});
  // The finale areas are framed by a wall of tall towers, the bonus by one tower above them all.
  city.decorValues.push_back({DecorSizeType::Armwrestling, {CityPiece("Arena", CityRow(arena, 91, 14.f, 26.f, 1.f))}});
  std::vector<Building> bank = CityRow(DecorSizeLength(DecorSizeType::Bonus), 92, 4.f, 10.f, 0.5f);
  // Placed by hand after the rolled rows, so it may overlap a neighbour. Its top of 38 clears the
  // tallest back-row building possible here, 10 * 1.6 = 16.
  bank.push_back({{6.f, 0.f}, {7.f, 38.f, 7.f}, true});
  city.decorValues.push_back({DecorSizeType::Bonus, {CityPiece("Bank", std::move(bank))}});
  return {std::move(water), std::move(city)};
}

const std::vector<game::DecorData>& SharedDecorTable() {
  // A function-local static is built on the first call and lives until the process ends, so the
  // reference stays valid across scene rebuilds.
  static const std::vector<game::DecorData> table = DecorTable();
  return table;
}

// The two finale names must match exactly; any other name is filled as an ordinary stretch. A
// finale segment gets one slot a side at its middle, whatever its length.
void AddDecorSpawners(engine::GameObject& segmentRoot, std::string_view segmentName, float length) {
  auto place = [&segmentRoot](DecorSizeType size, float z) {
    for (float side : {-1.f, 1.f}) {
      GameObject* g = GameObject::Create(side < 0.f ? "DecorLeft" : "DecorRight", &segmentRoot);
      // The half turn given to the left side reverses z as well as x: what sits at local z = 14 on
      // both sides ends up 14 past the slot's centre on the right and 14 before it on the left.
      g->GetTransform().SetLocalPosition({side * kDecorSideOffset, kDecorHeight, z});
      // Local +x always points away from the road.
      if (side < 0.f) g->GetTransform().SetLocalEulerAngles({0.f, 180.f, 0.f});
      g->AddComponent<game::DecorSpawner>(size);
    }
  };
  if (segmentName == "WrestlingArea") return place(DecorSizeType::Armwrestling, length * 0.5f);
  if (segmentName == "SafeArea") return place(DecorSizeType::Bonus, length * 0.5f);
  float z = 0.f;
  for (DecorSizeType size : kStretches) {
    const float l = DecorSizeLength(size);
    // A length of 90 takes 48, then 36, and the last 6 stay bare because the shortest slot is 12.
    // The small tolerance lets a slot fit when rounding leaves the remainder a hair too short.
    while (length - z >= l - 1e-3f) {
      place(size, z + l * 0.5f);
      z += l;
    }
  }
}

// Fog distance is interpolated across a triangle, so the plane needs small ones to fade right.
MeshPtr WaterPlaneMesh() {
  static const MeshPtr m = mesh::Plane(900.f, 900.f, 36, kWater);
  return m;
}

MeshPtr CityFogMesh() {
  // White, so that a tint multiplied over it comes out unchanged.
  static const MeshPtr m = mesh::Plane(900.f, 900.f, 36, Color(1.f));
  return m;
}

}  // namespace content
