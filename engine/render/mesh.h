#pragma once
// Triangle meshes with per-vertex colour, and the builders every procedural model starts from.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using Color = glm::vec4;

struct Vertex {
  glm::vec3 position{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
  Color color{1.f};
  glm::vec2 uv{0.f};
};

struct Bounds {
  glm::vec3 min{0.f};
  glm::vec3 max{0.f};
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Extents() const { return (max - min) * 0.5f; }
};

// GPU copies belong to the renderer; the mesh only carries their names so it can hand them back.
struct MeshGpu {
  unsigned vao = 0, vbo = 0, ibo = 0;
  unsigned uploadedVersion = 0;
  unsigned context = 0;  // which GL context made the names (a new window starts over)
  std::size_t vboCapacity = 0, iboCapacity = 0;
};

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name(std::move(name)) {}
  ~Mesh();
  Mesh(const Mesh& o) : name(o.name), vertices(o.vertices), indices(o.indices) {}
  Mesh& operator=(const Mesh& o) {
    name = o.name;
    vertices = o.vertices;
    indices = o.indices;
    MarkChanged();
    return *this;
  }

  std::string name;
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles

  // Call after editing vertices or indices so the GPU copy is refreshed.
  void MarkChanged() { ++version_; }
  unsigned Version() const { return version_; }
  Bounds ComputeBounds() const;
  // Bounds cached until the next MarkChanged (what culling reads every frame).
  const Bounds& CachedBounds() const;
  std::size_t TriangleCount() const { return indices.size() / 3; }
  // Flat normals per face: duplicates shared vertices, which suits the low-poly look.
  void RecalculateNormals();
  void SetColor(const Color& c);

  MeshGpu& Gpu() const { return gpu_; }

 private:
  unsigned version_ = 1;
  mutable MeshGpu gpu_;
  mutable Bounds bounds_;
  mutable unsigned boundsVersion_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Builders: centred on the origin unless said otherwise, +Y up, outward-facing counter-clockwise
// triangles as seen from outside in the left-handed world.
namespace meshes {
MeshPtr Box(glm::vec3 size, Color color = Color(1.f));
// Box with edges rounded by radius (clamped to half the smallest side); segments per quarter.
MeshPtr RoundedBox(glm::vec3 size, float radius, int segments = 3, Color color = Color(1.f));
MeshPtr Sphere(float radius, int longitude = 16, int latitude = 10, Color color = Color(1.f));
// Capsule along Y; height includes both caps (clamped to at least 2 * radius).
MeshPtr Capsule(float radius, float height, int longitude = 16, int capRings = 4, Color color = Color(1.f));
MeshPtr Cylinder(float radius, float height, int segments = 16, Color color = Color(1.f));
// Base at y = 0, tip at y = height.
MeshPtr Cone(float radius, float height, int segments = 16, Color color = Color(1.f));
// Plane in XZ facing +Y; subdivisions per side.
MeshPtr Plane(float width, float depth, int subdivisions = 1, Color color = Color(1.f));
// Appends src transformed by m into dst (normals by the inverse transpose); tint multiplies colours.
void Append(Mesh& dst, const Mesh& src, const glm::mat4& m, Color tint = Color(1.f));
}  // namespace meshes

}  // namespace engine
