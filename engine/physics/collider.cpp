/*
 * Turns collider settings into Bullet shapes and passes each later change on to the physics world.
 * Setters store their value first and call the world while the collider is registered; before that
 * the value simply waits until a shape is built. CreateShape returns a new shape with the world
 * scale already worked into its dimensions, so no scaling is set on the Bullet shape itself. Sizes
 * that are not finite or too small are replaced here before Bullet sees them.
 */
#include "engine/physics/collider.h"

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/detail/physics_world.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// Bullet shapes misbehave at zero or negative size; keep a small floor.
constexpr float kMinExtent = 1e-3f;

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// The mesh must exist before the shape builds its tree from it and outlive it: a first base holds it.
struct MeshHolder {
  explicit MeshHolder(btTriangleMesh* m) : mesh(m) {}
  ~MeshHolder() { delete mesh; }
  MeshHolder(const MeshHolder&) = delete;
  MeshHolder& operator=(const MeshHolder&) = delete;
  btTriangleMesh* mesh;
};

// Bases are destroyed in reverse order, so the Bullet shape goes first and the mesh it points to
// is deleted after it.
class OwnedMeshShape : private MeshHolder, public btBvhTriangleMeshShape {
 public:
  BT_DECLARE_ALIGNED_ALLOCATOR();
  explicit OwnedMeshShape(btTriangleMesh* m) : MeshHolder(m), btBvhTriangleMeshShape(m, true) {}
};

}  // namespace

Collider::~Collider() {
  // False sends no trigger exits: the derived part of this collider is already destroyed when the
  // base destructor runs.
  if (registered_) PhysicsWorld::Instance().Unregister(this, false);
}

void Collider::OnEnable() { PhysicsWorld::Instance().Register(this); }

void Collider::OnDisable() {
  if (registered_) PhysicsWorld::Instance().Unregister(this, true);
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  // The flag decides whether the shape is merged into a body or gets its own object, so the world
  // detaches and attaches the collider again.
  if (registered_) PhysicsWorld::Instance().ColliderKindChanged(this);
}

void Collider::SetCenter(const glm::vec3& center) {
  center_ = center;
  if (registered_) PhysicsWorld::Instance().ColliderKindChanged(this);
}

void Collider::ShapeChanged() {
  if (registered_) PhysicsWorld::Instance().ColliderShapeChanged(this);
}

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = size;
  ShapeChanged();
}

btCollisionShape* BoxCollider::CreateShape(const glm::vec3& scale) const {
  glm::vec3 half = glm::abs(size_) * scale * 0.5f;
  // Finite has to run first, because std::max returns a NaN given as its first argument. A size of
  // (2, -4, 0) at scale 1 gives half extents (1, 2, 0.001).
  for (int i = 0; i < 3; ++i) half[i] = std::max(Finite(half[i], 0.5f), kMinExtent);
  auto* box = new btBoxShape(btVector3(half.x, half.y, half.z));
  // Thin boxes (bricks, boards) keep their full size with a margin that fits inside them.
  box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z}) * 2.f));
  return box;
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

btCollisionShape* SphereCollider::CreateShape(const glm::vec3& scale) const {
  // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 3, 2) becomes
  // 1.5.
  const float s = std::max({scale.x, scale.y, scale.z});
  return new btSphereShape(std::max(Finite(std::abs(radius_) * s, 0.5f), kMinExtent));
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
  direction_ = axis;
  ShapeChanged();
}

btCollisionShape* CapsuleCollider::CreateShape(const glm::vec3& scale) const {
  const int axis = static_cast<int>(direction_);
  // The radius scales with the larger of the two cross axes, the height with the capsule's own axis.
  float radial = 0.f;
  for (int i = 0; i < 3; ++i)
    if (i != axis) radial = std::max(radial, scale[i]);
  const float r = std::max(Finite(std::abs(radius_) * radial, 0.5f), kMinExtent);
  const float h = Finite(std::abs(height_) * scale[axis], 2.f);
  // Bullet wants the distance between the cap centres. Radius 0.5 and height 2 give 1; a height
  // below two radii gives 0, which is a plain sphere.
  const float cylinder = std::max(h - 2.f * r, 0.f);
  switch (direction_) {
    case Axis::X:
      return new btCapsuleShapeX(r, cylinder);
    case Axis::Z:
      return new btCapsuleShapeZ(r, cylinder);
    case Axis::Y:
    default:
      return new btCapsuleShape(r, cylinder);
  }
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // A new mesh may be reported again if it is bad too.
  reported_ = false;
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  ShapeChanged();
}

btCollisionShape* MeshCollider::CreateShape(const glm::vec3& scale) const {
  const char* problem = nullptr;
  if (indices_.size() < 3 || indices_.size() % 3 != 0) problem = "needs three indices per triangle and at least one";
  for (std::uint32_t i : indices_)
    if (!problem && i >= vertices_.size()) problem = "has an index past the last vertex";
  for (const glm::vec3& v : vertices_)
    if (!problem && !(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)))
      problem = "has a vertex that is not finite";
  if (problem) {
    if (!reported_) {
      reported_ = true;
      Log::Error("MeshCollider on " + (gameObject() ? gameObject()->Path() : std::string("?")) + " " + problem +
                 "; it collides with nothing until SetMesh gets a valid mesh");
    }
    // An empty compound keeps the shape pointer valid for the world while having nothing to hit.
    return new btCompoundShape();
  }
  auto at = [&](std::uint32_t i) {
    const glm::vec3 v = vertices_[i] * scale;
    return btVector3(v.x, v.y, v.z);
  };
  if (convex_) {
    auto* hull = new btConvexHullShape();
    // Vertices that no index names stay out of the hull. False puts off the bounds update, which
    // then runs once after the loop.
    for (std::uint32_t i : indices_) hull->addPoint(at(i), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    return hull;
  }
  auto* mesh = new btTriangleMesh();
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3)
    mesh->addTriangle(at(indices_[t]), at(indices_[t + 1]), at(indices_[t + 2]), false);
  return new OwnedMeshShape(mesh);
}

}  // namespace engine
