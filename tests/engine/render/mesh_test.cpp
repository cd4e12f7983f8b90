/*
 * Checks the procedural mesh builders for winding, normals, index ranges and size.
 * ExpectWellFormed holds the rules common to closed shapes and open ones such as the plane, and
 * the tests add what is specific to a builder. It compares winding with the stored normals, so it
 * proves that the two agree; where both could be flipped together, a test needs another check of
 * direction.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

namespace engine {
namespace {

// Every triangle must face outward under our winding rule (cross(b-a, c-a) points inside) and
// reference existing vertices; normals must be unit length.
void ExpectWellFormed(const Mesh& m) {
  // A fatal assertion leaves only this helper, so the calling test carries on with its own checks.
  ASSERT_FALSE(m.vertices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  int facingOut = 0, facingIn = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    // Must come before the lookups below, which index the vertices without a range check.
    for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + static_cast<std::size_t>(k)], m.vertices.size());
    const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    const glm::vec3 cr = glm::cross(b.position - a.position, c.position - a.position);
    // The cross product grows with the square of the size, as does this sum of squared edges, so
    // the sliver limit works alike for small and large meshes.
    const float scale = glm::dot(b.position - a.position, b.position - a.position) +
                        glm::dot(c.position - a.position, c.position - a.position);
    if (glm::length(cr) <= 1e-5f * scale) continue;  // slivers at poles
    // Only the sign of the dot product is used, so the sum needs no normalising.
    const glm::vec3 n = a.normal + b.normal + c.normal;
    (glm::dot(cr, n) < 0.f ? facingOut : facingIn) += 1;
  }
  // Guards against a mesh made only of slivers, where every triangle would be skipped and the next
  // check would pass for nothing.
  EXPECT_GT(facingOut, 0);
  EXPECT_EQ(facingIn, 0) << m.name << ": triangles wound the wrong way";
  for (const Vertex& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-3f) << m.name;
}

TEST(MeshBuilders, ShapesAreClosedOutwardAndSized) {
  struct Case {
    const char* name;
    std::function<MeshPtr()> build;
    glm::vec3 min, max;
  };
  // Sizes are full extents, so a width of 2 gives -1 to 1. The capsule's height of 3 includes its
  // caps, and the cone stands on y = 0 while the other solids are centred.
  const Case kCases[] = {
      {"box",
       [] {
         return meshes::Box({2, 4, 6});
       },
       {-1, -2, -3},
       {1, 2, 3}},
      {"rounded box",
       [] {
         return meshes::RoundedBox({2, 4, 6}, 0.5f, 3);
       },
       {-1, -2, -3},
       {1, 2, 3}},
      {"rounded box, radius too big",
       [] {
         // A radius larger than half the box must be limited, or the shape would grow beyond its
         // half-unit bounds.
         return meshes::RoundedBox({1, 1, 1}, 5.f, 2);
       },
       {-.5f, -.5f, -.5f},
       {.5f, .5f, .5f}},
      {"sphere", [] { return meshes::Sphere(1.5f, 16, 10); }, {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}},
      {"capsule", [] { return meshes::Capsule(0.5f, 3.f, 16, 4); }, {-.5f, -1.5f, -.5f}, {.5f, 1.5f, .5f}},
      {"cylinder", [] { return meshes::Cylinder(1.f, 2.f, 16); }, {-1, -1, -1}, {1, 1, 1}},
      {"cone", [] { return meshes::Cone(1.f, 2.f, 16); }, {-1, 0, -1}, {1, 2, 1}},
      {"plane", [] { return meshes::Plane(10.f, 4.f, 3); }, {-5, 0, -2}, {5, 0, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MeshPtr m = c.build();
    ExpectWellFormed(*m);
    const Bounds b = m->ComputeBounds();
    for (int k = 0; k < 3; ++k) {
      // The tolerance leaves room for round shapes whose flat segments do not quite reach the
      // ideal extent.
      EXPECT_NEAR(b.min[k], c.min[k], 0.02f);
      EXPECT_NEAR(b.max[k], c.max[k], 0.02f);
    }
  }
}

TEST(MeshBuilders, RoundedBoxHasFlatFacesBetweenRoundedEdges) {
  MeshPtr m = meshes::RoundedBox({2, 2, 2}, 0.25f, 2);
  // Points in the middle of the +Y face lie exactly on the face plane with an up normal.
  int onTop = 0;
  for (const Vertex& v : m->vertices)
    if (std::abs(v.position.y - 1.f) < 1e-5f && glm::dot(v.normal, glm::vec3(0, 1, 0)) > 0.999f) ++onTop;
  // With a radius of 0.25 the flat part of the top runs from -0.75 to 0.75, and its four corners
  // are the least that can describe it.
  EXPECT_GE(onTop, 4);
}

TEST(MeshBuilders, AppendTransformsAndKeepsWindingUnderMirror) {
  MeshPtr box = meshes::Box({1, 1, 1}, Color(1, 0, 0, 1));
  Mesh merged;
  meshes::Append(merged, *box, glm::translate(glm::mat4(1.f), {5, 0, 0}));
  // A negative scale on one axis mirrors the box and reverses its winding, so Append has to swap
  // the triangle order back for ExpectWellFormed to pass.
  meshes::Append(merged, *box, glm::scale(glm::mat4(1.f), {-1, 2, 1}), Color(0.5f, 1, 1, 1));
  merged.name = "merged";
  EXPECT_EQ(merged.vertices.size(), box->vertices.size() * 2);
  ExpectWellFormed(merged);
  const Bounds b = merged.ComputeBounds();
  // The first copy is centred at x = 5 and half a unit wide on each side.
  EXPECT_NEAR(b.max.x, 5.5f, 1e-5f);
  EXPECT_NEAR(b.max.y, 1.f, 1e-5f);  // the mirrored copy is twice as tall
  // The last vertex comes from the second copy, whose tint multiplies the box colour: 1 * 0.5 in
  // red.
  EXPECT_FLOAT_EQ(merged.vertices.back().color.r, 0.5f);
}

TEST(MeshBuilders, FlatNormalsFaceOutward) {
  MeshPtr s = meshes::Sphere(1.f, 8, 6);
  s->RecalculateNormals();
  s->name = "faceted sphere";
  ExpectWellFormed(*s);
  // The sphere is centred on the origin, so each position points outward. This catches normals and
  // winding that are inverted together, which the helper would accept.
  for (const Vertex& v : s->vertices) EXPECT_GT(glm::dot(v.normal, v.position), 0.f);
}

}  // namespace
}  // namespace engine
