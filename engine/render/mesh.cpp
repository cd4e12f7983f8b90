/*
 * Builds procedural triangle meshes and keeps their derived data in step with the vertices. Each
 * builder makes a new Mesh and fills it through Quad, Grid or Disc, or directly for the rounded
 * box; Append can then merge finished pieces into one. Winding and normals have to agree in every
 * helper, because RecalculateNormals derives normals from the winding alone. Operations that edit
 * an existing mesh end in MarkChanged, whose version number the cached bounds are checked against.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace detail {
void ReleaseMeshGpu(MeshGpu& gpu);  // renderer.cpp; a no-op without a context
}

// Hands GPU names back only if some were made. Copy construction and assignment leave gpu_ out, so
// destroying a copy does not release the names its original still uses.
Mesh::~Mesh() {
  if (gpu_.vao || gpu_.vbo || gpu_.ibo) detail::ReleaseMeshGpu(gpu_);
}

// Starts from the first vertex, as a zero box would stretch the result to the origin. An empty
// mesh gives the default box, both corners at the origin.
Bounds Mesh::ComputeBounds() const {
  Bounds b;
  if (vertices.empty()) return b;
  b.min = b.max = vertices[0].position;
  for (const Vertex& v : vertices) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  return b;
}

// boundsVersion_ starts at 0 and version_ at 1, so the first call computes. After that the
// vertices are scanned again only once MarkChanged has moved version_.
const Bounds& Mesh::CachedBounds() const {
  if (boundsVersion_ != version_) {
    bounds_ = ComputeBounds();
    boundsVersion_ = version_;
  }
  return bounds_;
}

// Splits the mesh so every kept triangle owns three vertices, then gives them its face normal.
// Vertex count and order change, so data kept per vertex elsewhere, such as blend shape deltas, no
// longer matches. Vertices that no kept triangle uses disappear.
void Mesh::RecalculateNormals() {
  std::vector<Vertex> out;
  out.reserve(indices.size());
  std::vector<std::uint32_t> idx;
  idx.reserve(indices.size());
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vertex a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
    glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    const float len = glm::length(n);
    const float scale = glm::dot(b.position - a.position, b.position - a.position) +
                        glm::dot(c.position - a.position, c.position - a.position);
    // len is twice the triangle's area and scale a sum of squared edges, so the test judges shape
    // and not size. Two unit edges at a right angle give 1 against 2e-5 and stay. An exact zero
    // test would miss slivers at a sphere's top, where sin(pi) in float is not quite zero.
    if (len <= 1e-5f * scale) continue;  // pole slivers have no face to light
    // The winding makes the cross product point into the solid, so it is negated to face outwards.
    n = -n / len;
    a.normal = b.normal = c.normal = n;
    for (const Vertex& v : {a, b, c}) {
      idx.push_back(static_cast<std::uint32_t>(out.size()));
      out.push_back(v);
    }
  }
  vertices = std::move(out);
  indices = std::move(idx);
  MarkChanged();
}

void Mesh::SetColor(const Color& c) {
  for (Vertex& v : vertices) v.color = c;
  MarkChanged();
}

namespace meshes {
namespace {

constexpr float kPi = glm::pi<float>();

// cross(u, v) has to point against n, or the face turns inside out. For the +X box face, u = (0,
// 0, sz) and v = (0, sy, 0) give (-sy * sz, 0, 0).
void Quad(Mesh& m, glm::vec3 o, glm::vec3 u, glm::vec3 v, glm::vec3 n, Color c) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({o, n, c, {0, 0}});
  m.vertices.push_back({o + u, n, c, {1, 0}});
  m.vertices.push_back({o + u + v, n, c, {1, 1}});
  m.vertices.push_back({o + v, n, c, {0, 1}});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// Winding: with a left-handed view, a face is front-facing (counter-clockwise on screen) when
// cross(b - a, c - a) points into the solid, so every builder emits that order.

// Grid of (cols+1) x (rows+1) vertices from a position function; normals from a normal function.
template <class P, class N>
void Grid(Mesh& m, int cols, int rows, P pos, N nrm, Color c) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  // The last column gets vertices of its own even where pos wraps round to the first: the seam
  // needs u = 0 on one side and u = 1 on the other.
  for (int r = 0; r <= rows; ++r)
    for (int q = 0; q <= cols; ++q) {
      const float u = static_cast<float>(q) / static_cast<float>(cols);
      const float v = static_cast<float>(r) / static_cast<float>(rows);
      m.vertices.push_back({pos(u, v), nrm(u, v), c, {u, v}});
    }
  const auto stride = static_cast<std::uint32_t>(cols + 1);
  for (int r = 0; r < rows; ++r)
    for (int q = 0; q < cols; ++q) {
      // With cols = 4 the stride is 5, so the cell at r = 1, q = 2 has a = 7, b = 8, d = 12 and e
      // = 13 past base.
      const std::uint32_t a = base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(q);
      const std::uint32_t b = a + 1, d = a + stride, e = d + 1;
      for (std::uint32_t i : {a, b, e, a, e, d}) m.indices.push_back(i);
    }
}

}  // namespace

MeshPtr Box(glm::vec3 size, Color color) {
  auto m = std::make_shared<Mesh>("Box");
  const glm::vec3 h = size * 0.5f;
  // +X, -X, +Y, -Y, +Z, -Z faces
  Quad(*m, {h.x, -h.y, -h.z}, {0, 0, size.z}, {0, size.y, 0}, {1, 0, 0}, color);
  Quad(*m, {-h.x, -h.y, h.z}, {0, 0, -size.z}, {0, size.y, 0}, {-1, 0, 0}, color);
  Quad(*m, {-h.x, h.y, -h.z}, {size.x, 0, 0}, {0, 0, size.z}, {0, 1, 0}, color);
  Quad(*m, {-h.x, -h.y, h.z}, {size.x, 0, 0}, {0, 0, -size.z}, {0, -1, 0}, color);
  Quad(*m, {h.x, -h.y, h.z}, {-size.x, 0, 0}, {0, size.y, 0}, {0, 0, 1}, color);
  Quad(*m, {-h.x, -h.y, -h.z}, {size.x, 0, 0}, {0, size.y, 0}, {0, 0, -1}, color);
  return m;
}

MeshPtr RoundedBox(glm::vec3 size, float radius, int segments, Color color) {
  segments = std::max(1, segments);
  radius = std::clamp(radius, 0.f, 0.5f * std::min({size.x, size.y, size.z}));
  const glm::vec3 h = size * 0.5f, inner = h - glm::vec3(radius);
  auto m = std::make_shared<Mesh>("RoundedBox");
  // A box whose faces are gridded with extra lines near the edges; every grid point is pulled onto
  // the rounded surface: the nearest point of the inner box plus radius along the way out.
  auto fractions = [&](float half, float in) {
    std::vector<float> f;
    // Fractions run from 0 to 1 along a side, dense in the two rounded strips with one span
    // between. half = 1, in = 0.6 and segments = 2 give 0, 0.1, 0.2, 0.8, 0.9, 1.
    const float rr = half - in;
    for (int k = 0; k <= segments; ++k)
      f.push_back((-half + rr * static_cast<float>(k) / static_cast<float>(segments) + half) / (2.f * half));
    // With in = 0 the strips meet in the middle and 0.5 is already listed, so it is not added
    // twice.
    if (in > 0.f) f.push_back((in + half) / (2.f * half));
    for (int k = 1; k <= segments; ++k)
      f.push_back((in + rr * static_cast<float>(k) / static_cast<float>(segments) + half) / (2.f * half));
    return f;
  };
  struct Face {
    glm::vec3 o, u, v;
    int ua, va;  // axes u and v run along
  };
  const Face faces[] = {
      {{h.x, -h.y, -h.z}, {0, 0, size.z}, {0, size.y, 0}, 2, 1},
      {{-h.x, -h.y, h.z}, {0, 0, -size.z}, {0, size.y, 0}, 2, 1},
      {{-h.x, h.y, -h.z}, {size.x, 0, 0}, {0, 0, size.z}, 0, 2},
      {{-h.x, -h.y, h.z}, {size.x, 0, 0}, {0, 0, -size.z}, 0, 2},
      {{h.x, -h.y, h.z}, {-size.x, 0, 0}, {0, size.y, 0}, 0, 1},
      {{-h.x, -h.y, -h.z}, {size.x, 0, 0}, {0, size.y, 0}, 0, 1},
  };
  for (const Face& f : faces) {
    const std::vector<float> fu = fractions(h[f.ua], inner[f.ua]), fv = fractions(h[f.va], inner[f.va]);
    const auto base = static_cast<std::uint32_t>(m->vertices.size());
    for (float b : fv)
      for (float a : fu) {
        const glm::vec3 p = f.o + f.u * a + f.v * b;
        // q is the nearest point of the inner box. Over the flat middle p - q is square to the
        // face; near an edge or corner it tilts, which gives the rounding and its normal at once.
        const glm::vec3 q = glm::clamp(p, -inner, inner);
        glm::vec3 n = p - q;
        const float len = glm::length(n);
        // With radius 0, p and q coincide and leave no direction, so the face's outward normal is
        // used: the reverse of the winding's cross(u, v).
        n = len > 1e-7f ? n / len : glm::normalize(glm::cross(f.v, f.u));
        m->vertices.push_back({q + n * radius, n, color, {a, b}});
      }
    const auto cols = static_cast<std::uint32_t>(fu.size());
    for (std::uint32_t j = 0; j + 1 < fv.size(); ++j)
      for (std::uint32_t i = 0; i + 1 < cols; ++i) {
        const std::uint32_t a = base + j * cols + i, b = a + 1, d = a + cols, e = d + 1;
        for (std::uint32_t k : {a, b, e, a, e, d}) m->indices.push_back(k);
      }
  }
  return m;
}

MeshPtr Sphere(float radius, int longitude, int latitude, Color color) {
  longitude = std::max(3, longitude);
  latitude = std::max(2, latitude);
  auto m = std::make_shared<Mesh>("Sphere");
  // v runs from the bottom pole at 0 to the top pole at 1. On a unit sphere the normal is also the
  // position, so one function serves both.
  auto n = [](float u, float v) {
    const float th = u * 2.f * kPi, ph = v * kPi;
    return glm::vec3(std::sin(ph) * std::cos(th), -std::cos(ph), std::sin(ph) * std::sin(th));
  };
  Grid(
      *m, longitude, latitude, [&](float u, float v) { return n(u, v) * radius; }, n, color);
  return m;
}

MeshPtr Capsule(float radius, float height, int longitude, int capRings, Color color) {
  longitude = std::max(3, longitude);
  capRings = std::max(1, capRings);
  height = std::max(height, 2.f * radius);
  const float half = height * 0.5f - radius;
  auto m = std::make_shared<Mesh>("Capsule");
  const int rows = capRings * 2 + 1;
  auto phi = [&](float v) {
    // rows: capRings for the bottom cap, one for the straight part, capRings for the top cap
    const float r = v * static_cast<float>(rows);
    const float caps = static_cast<float>(capRings);
    if (r <= caps) return r / caps * 0.5f * kPi;
    // Vertex rows capRings and capRings + 1 both sit on the equator; only the y shift in p sets
    // them apart, which stretches the straight wall between them.
    if (r <= caps + 1.f) return 0.5f * kPi;
    return 0.5f * kPi + (r - caps - 1.f) / caps * 0.5f * kPi;
  };
  auto n = [&](float u, float v) {
    const float th = u * 2.f * kPi, ph = phi(v);
    return glm::vec3(std::sin(ph) * std::cos(th), -std::cos(ph), std::sin(ph) * std::sin(th));
  };
  auto p = [&](float u, float v) {
    const float r = v * static_cast<float>(rows);
    const float y = r <= static_cast<float>(capRings) ? -half : half;
    return n(u, v) * radius + glm::vec3(0, y, 0);
  };
  Grid(*m, longitude, rows, p, n, color);
  return m;
}

namespace {
void Disc(Mesh& m, float y, float radius, int segments, bool up, Color c) {
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  const glm::vec3 n(0, up ? 1.f : -1.f, 0);
  m.vertices.push_back({{0, y, 0}, n, c, {0.5f, 0.5f}});
  for (int i = 0; i <= segments; ++i) {
    const float a = static_cast<float>(i) / static_cast<float>(segments) * 2.f * kPi;
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                          n,
                          c,
                          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (int i = 0; i < segments; ++i) {
    const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i), b = a + 1;
    // Angles grow from +X towards +Z, and cross(X, Z) is -Y, which points into a solid below the
    // cap. A cap facing down needs the opposite order.
    if (up) {
      for (std::uint32_t k : {centre, a, b}) m.indices.push_back(k);
    } else {
      for (std::uint32_t k : {centre, b, a}) m.indices.push_back(k);
    }
  }
}
}  // namespace

MeshPtr Cylinder(float radius, float height, int segments, Color color) {
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>("Cylinder");
  const float h = height * 0.5f;
  Grid(
      *m, segments, 1,
      [&](float u, float v) {
        const float a = u * 2.f * kPi;
        return glm::vec3(radius * std::cos(a), -h + v * height, radius * std::sin(a));
      },
      [&](float u, float) {
        const float a = u * 2.f * kPi;
        return glm::vec3(std::cos(a), 0, std::sin(a));
      },
      color);
  Disc(*m, h, radius, segments, true, color);
  Disc(*m, -h, radius, segments, false, color);
  return m;
}

MeshPtr Cone(float radius, float height, int segments, Color color) {
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>("Cone");
  // Tilts the normal so it stands square on the slant: radius 1 and height 2 give slope 0.5 and,
  // at angle 0, the normal (0.89, 0.45, 0). The floor avoids dividing by a zero height.
  const float slope = radius / std::max(height, 1e-6f);
  Grid(
      *m, segments, 1,
      [&](float u, float v) {
        const float a = u * 2.f * kPi;
        const float r = radius * (1.f - v);
        return glm::vec3(r * std::cos(a), v * height, r * std::sin(a));
      },
      [&](float u, float) {
        const float a = u * 2.f * kPi;
        return glm::normalize(glm::vec3(std::cos(a), slope, std::sin(a)));
      },
      color);
  Disc(*m, 0.f, radius, segments, false, color);
  return m;
}

MeshPtr Plane(float width, float depth, int subdivisions, Color color) {
  subdivisions = std::max(1, subdivisions);
  auto m = std::make_shared<Mesh>("Plane");
  Grid(
      *m, subdivisions, subdivisions,
      [&](float u, float v) { return glm::vec3((u - 0.5f) * width, 0, (v - 0.5f) * depth); },
      [](float, float) { return glm::vec3(0, 1, 0); }, color);
  return m;
}

// src has to be a mesh other than dst: the index loop reads src's size on every pass, and it would
// grow along with dst.
void Append(Mesh& dst, const Mesh& src, const glm::mat4& m, Color tint) {
  const auto base = static_cast<std::uint32_t>(dst.vertices.size());
  // Put through m itself, normals would tilt under uneven scale. Scaling x by 2 has to turn the
  // direction (1, 1, 0) into (0.5, 1, 0) to stay square to the stretched surface.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  // A mirroring transform turns the winding inside out; swap it back.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.f;
  // Grow geometrically: a mesh merged from hundreds of pieces would otherwise move its whole
  // buffer once per piece.
  const auto grow = [](auto& v, std::size_t extra) {
    if (v.size() + extra > v.capacity()) v.reserve(std::max(v.size() + extra, v.capacity() * 2));
  };
  grow(dst.vertices, src.vertices.size());
  grow(dst.indices, src.indices.size());
  for (const Vertex& v : src.vertices) {
    Vertex o = v;
    o.position = glm::vec3(m * glm::vec4(v.position, 1.f));
    const glm::vec3 n = nm * v.normal;
    const float len = glm::length(n);
    o.normal = len > 1e-12f ? n / len : v.normal;
    o.color = v.color * tint;
    dst.vertices.push_back(o);
  }
  for (std::size_t i = 0; i + 2 < src.indices.size(); i += 3) {
    dst.indices.push_back(base + src.indices[i]);
    dst.indices.push_back(base + src.indices[mirrored ? i + 2 : i + 1]);
    dst.indices.push_back(base + src.indices[mirrored ? i + 1 : i + 2]);
  }
  dst.MarkChanged();
}

}  // namespace meshes
}  // namespace engine
