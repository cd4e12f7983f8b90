#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace detail {
void ReleaseMeshGpu(MeshGpu& gpu);  // renderer.cpp; a no-op without a context
}

Mesh::~Mesh() {
  if (gpu_.vao || gpu_.vbo || gpu_.ibo) detail::ReleaseMeshGpu(gpu_);
}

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

void Mesh::RecalculateNormals() {
  std::vector<Vertex> out;
  out.reserve(indices.size());
  std::vector<std::uint32_t> idx;
  idx.reserve(indices.size());
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vertex a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
    glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    const float len = glm::length(n);
    n = len > 1e-12f ? -n / len : glm::vec3(0, 1, 0);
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
  for (int r = 0; r <= rows; ++r)
    for (int q = 0; q <= cols; ++q) {
      const float u = static_cast<float>(q) / static_cast<float>(cols);
      const float v = static_cast<float>(r) / static_cast<float>(rows);
      m.vertices.push_back({pos(u, v), nrm(u, v), c, {u, v}});
    }
  const auto stride = static_cast<std::uint32_t>(cols + 1);
  for (int r = 0; r < rows; ++r)
    for (int q = 0; q < cols; ++q) {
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
  const glm::vec3 inner = size * 0.5f - glm::vec3(radius);
  // A sphere cut into octants and pushed out to the inner box corners: each vertex keeps the sphere
  // normal, so faces stay flat and edges round.
  const int lon = segments * 4, lat = segments * 2;
  auto m = std::make_shared<Mesh>("RoundedBox");
  auto dir = [&](float u, float v) {
    const float th = u * 2.f * kPi, ph = v * kPi;
    return glm::vec3(std::sin(ph) * std::cos(th), -std::cos(ph), std::sin(ph) * std::sin(th));
  };
  // Duplicate the seams at the octant borders so the flat parts stretch between them.
  std::vector<float> us, vs;
  for (int i = 0; i <= lon; ++i) {
    us.push_back(static_cast<float>(i) / static_cast<float>(lon));
    if (i % segments == 0 && i != 0 && i != lon) us.push_back(us.back());
  }
  for (int j = 0; j <= lat; ++j) {
    vs.push_back(static_cast<float>(j) / static_cast<float>(lat));
    if (j == segments) vs.push_back(vs.back());
  }
  const auto cols = static_cast<std::uint32_t>(us.size());
  std::vector<int> uBlock(us.size()), vBlock(vs.size());
  for (std::size_t i = 0, blk = 0; i < us.size(); ++i) {
    if (i > 0 && us[i] == us[i - 1]) ++blk;
    uBlock[i] = static_cast<int>(blk);
  }
  for (std::size_t j = 0, blk = 0; j < vs.size(); ++j) {
    if (j > 0 && vs[j] == vs[j - 1]) ++blk;
    vBlock[j] = static_cast<int>(blk);
  }
  for (std::size_t j = 0; j < vs.size(); ++j)
    for (std::size_t i = 0; i < us.size(); ++i) {
      glm::vec3 n = dir(us[i], vs[j]);
      // The octant comes from the block index so both copies of a seam go to different corners.
      const int ub = uBlock[i] % 4, vb = vBlock[j];
      const float sx = (ub == 0 || ub == 3) ? 1.f : -1.f;
      const float sz = (ub == 0 || ub == 1) ? 1.f : -1.f;
      const float sy = vb == 0 ? -1.f : 1.f;
      glm::vec3 p = glm::vec3(sx * inner.x, sy * inner.y, sz * inner.z) + n * radius;
      m->vertices.push_back({p, n, color, {us[i], vs[j]}});
    }
  for (std::uint32_t j = 0; j + 1 < vs.size(); ++j)
    for (std::uint32_t i = 0; i + 1 < cols; ++i) {
      const std::uint32_t a = j * cols + i, b = a + 1, d = a + cols, e = d + 1;
      for (std::uint32_t k : {a, b, e, a, e, d}) m->indices.push_back(k);
    }
  return m;
}

MeshPtr Sphere(float radius, int longitude, int latitude, Color color) {
  longitude = std::max(3, longitude);
  latitude = std::max(2, latitude);
  auto m = std::make_shared<Mesh>("Sphere");
  auto n = [](float u, float v) {
    const float th = u * 2.f * kPi, ph = v * kPi;
    return glm::vec3(std::sin(ph) * std::cos(th), -std::cos(ph), std::sin(ph) * std::sin(th));
  };
  Grid(*m, longitude, latitude, [&](float u, float v) { return n(u, v) * radius; }, n, color);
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
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, n, c,
                          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (int i = 0; i < segments; ++i) {
    const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i), b = a + 1;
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

void Append(Mesh& dst, const Mesh& src, const glm::mat4& m, Color tint) {
  const auto base = static_cast<std::uint32_t>(dst.vertices.size());
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  // A mirroring transform turns the winding inside out; swap it back.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.f;
  dst.vertices.reserve(dst.vertices.size() + src.vertices.size());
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
