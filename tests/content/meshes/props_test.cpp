/*
 * Runs the prop builders through one shared set of mesh checks and the brick layout through
 * geometric ones. OutwardShare gives the fraction of correctly wound triangles, and the table
 * adds, per prop, whether its lowest point has to sit at y = 0. Hats and the road piece get checks
 * of their own after the table, and the layout test works on the slots alone, with no mesh.
 */
#include "content/meshes/props.h"

#include <gtest/gtest.h>

#include <functional>

namespace content {
namespace {

// Share of triangles wound outward (cross(b-a, c-a) against the vertex normals).
float OutwardShare(const engine::Mesh& m) {
  // A triangle counts as outward when its cross product points against the normals. With a =
  // (0,0,0), b = (0,1,0), c = (1,0,0) the product is (0,0,-1); unit normals along +Z give a dot
  // product of -3, so it counts.
  int out = 0, total = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    const glm::vec3 cr = glm::cross(b.position - a.position, c.position - a.position);
    const float scale = glm::dot(b.position - a.position, b.position - a.position) +
                        glm::dot(c.position - a.position, c.position - a.position);
    // Slivers have no dependable direction and are left out. Both sides grow with the square of
    // the size, so the limit works alike for a coin and a road.
    if (glm::length(cr) <= 1e-5f * scale) continue;
    ++total;
    if (glm::dot(cr, a.normal + b.normal + c.normal) < 0.f) ++out;
  }
  // A mesh with nothing to measure yields 0 and so fails the callers' check for 1.
  return total ? static_cast<float>(out) / static_cast<float>(total) : 0.f;
}

TEST(Props, EveryBuilderMakesAnOutwardMeshStandingOnItsBase) {
  struct Case {
    const char* name;
    std::function<engine::MeshPtr()> build;
    bool baseAtZero;
  };
  const Case kCases[] = {
      {"brick", [] { return Brick(); }, false},
      {"glass", [] { return GlassPane(3, 3); }, true},
      {"stone",
       [] {
         return StoneBlock({1, 1, 1});
       },
       true},
      {"fence", [] { return FencePlanks(3, 1.5f); }, true},
      {"money", [] { return MoneyStack(); }, true},
      {"gold", [] { return GoldIngot(); }, true},
      {"crate", [] { return Crate(); }, true},
      {"cardboard", [] { return CardboardBox(); }, true},
      {"barrel", [] { return Barrel(); }, true},
      {"hazard", [] { return HazardPanel(4, 3); }, true},
      {"ramp", [] { return JumpRamp(); }, false},
      {"saw", [] { return SawBlade(); }, false},
      {"gem", [] { return Gem(); }, false},
      {"key", [] { return Key(); }, false},
      {"bottle", [] { return ShakeBottle(); }, false},
      {"tub", [] { return ProteinTub(); }, false},
      {"coin", [] { return Coin(); }, false},
      {"road", [] { return RoadPiece(20); }, false},
      {"board",
       [] {
         return FinishBoard(3, 1, {1, 0, 0, 1});
       },
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const engine::MeshPtr m = c.build();
    ASSERT_FALSE(m->indices.empty());
    EXPECT_EQ(OutwardShare(*m), 1.f);
    if (c.baseAtZero) {
      EXPECT_NEAR(m->ComputeBounds().min.y, 0.f, 0.02f);
    }
  }
  for (int h = 0; h <= static_cast<int>(HatShape::Helmet); ++h) {
    SCOPED_TRACE(h);
    const engine::MeshPtr hat = Hat(static_cast<HatShape>(h), {1, 0, 0, 1});
    ASSERT_FALSE(hat->indices.empty());
    EXPECT_EQ(OutwardShare(*hat), 1.f);
    EXPECT_LT(hat->ComputeBounds().Extents().x, 0.5f) << "fits on a head";
  }
  const engine::Bounds road = RoadPiece(20, 10)->ComputeBounds();
  EXPECT_NEAR(road.max.y, 0.3f, 1e-3f) << "kerbs stand above the deck";
  EXPECT_NEAR(road.max.z - road.min.z, 20.f, 1e-3f);
  EXPECT_NEAR(road.max.x - road.min.x, 10.f, 1e-3f);
}

TEST(Props, BrickWallLayoutFillsTheWallInRunningBond) {
  const float width = 6.f, height = 2.4f;
  const glm::vec3 brick{0.9f, 0.42f, 0.5f};
  const auto slots = BrickWallLayout(width, height, brick, 0.05f);
  ASSERT_FALSE(slots.empty());
  float area = 0.f;
  for (const BrickSlot& s : slots) {
    EXPECT_GE(s.centre.x - s.size.x * 0.5f, -width * 0.5f - 1e-4f);
    EXPECT_LE(s.centre.x + s.size.x * 0.5f, width * 0.5f + 1e-4f);
    area += s.size.x * s.size.y;
  }
  // The wall measures 14.4, so the bricks have to cover more than 11.52 and the joints get the
  // rest.
  EXPECT_GT(area, width * height * 0.8f);
  for (std::size_t i = 0; i < slots.size(); ++i)
    for (std::size_t j = i + 1; j < slots.size(); ++j) {
      // Two bricks overlap only if they do so on both axes; r is the centre distance at which they
      // touch, and the tolerance lets neighbours meet edge to edge.
      const glm::vec3 d = glm::abs(slots[i].centre - slots[j].centre), r = (slots[i].size + slots[j].size) * 0.5f;
      EXPECT_FALSE(d.x < r.x - 1e-4f && d.y < r.y - 1e-4f) << "bricks " << i << " and " << j << " overlap";
    }
  // Joints of neighbouring courses do not line up: the first bricks differ in width.
  EXPECT_NE(slots.front().size.x, std::find_if(slots.begin(), slots.end(), [&](const BrickSlot& s) {
                                    return s.centre.y > slots.front().centre.y + 0.1f;
                                  })->size.x);
}

}  // namespace
}  // namespace content
