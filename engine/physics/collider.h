#pragma once
// Shapes that collide. A collider under a Rigidbody (on its object or a child without a body of
// its own) moves with that body; any other collider is static and follows its transform when moved.
#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/scene/component.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
 public:
  ~Collider() override;

  // Triggers report enter and exit but never push anything.
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Offset of the shape in the object's local space.
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);

  // The body this collider moves with, or nullptr when it is static.
  Rigidbody* AttachedRigidbody() const { return attached_; }
  bool InPhysicsWorld() const { return registered_; }

  void OnEnable() override;   // joins the physics world
  void OnDisable() override;  // leaves it; overlapping triggers get their exit now

 protected:
  // Subclasses call this from their size setters: the new size counts from the next query or step.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  // A new shape for the given world scale (absolute values); the caller owns it.
  virtual btCollisionShape* CreateShape(const glm::vec3& scale) const = 0;

  glm::vec3 center_{0.f};
  bool isTrigger_ = false;

  // Owned by PhysicsWorld while registered.
  btCollisionShape* shape_ = nullptr;
  btCollisionObject* object_ = nullptr;  // static colliders and triggers have their own object
  Rigidbody* attached_ = nullptr;
  std::uint64_t serial_ = 0;
  unsigned seenVersion_ = 0;
  glm::vec3 seenScale_{1.f};
  int seenLayer_ = 0;
  bool registered_ = false;
  bool shapeDirty_ = false;
  bool fresh_ = false;
};

class BoxCollider : public Collider {
 public:
  explicit BoxCollider(const glm::vec3& size = glm::vec3(1.f)) : size_(size) {}
  const glm::vec3& Size() const { return size_; }
  void SetSize(const glm::vec3& size);

 private:
  btCollisionShape* CreateShape(const glm::vec3& scale) const override;
  glm::vec3 size_;
};

class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}
  float Radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  btCollisionShape* CreateShape(const glm::vec3& scale) const override;
  float radius_;
};

class CapsuleCollider : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.f, Axis direction = Axis::Y)
      : radius_(radius), height_(height), direction_(direction) {}
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  // End to end, caps included; never shorter than the two caps.
  float Height() const { return height_; }
  void SetHeight(float height);
  Axis Direction() const { return direction_; }
  void SetDirection(Axis axis);

 private:
  btCollisionShape* CreateShape(const glm::vec3& scale) const override;
  float radius_;
  float height_;
  Axis direction_;
};

// A triangle mesh (road pieces, ramps). Concave meshes suit static colliders and kinematic bodies;
// a dynamic body needs `convex` (the hull of the vertices).
class MeshCollider : public Collider {
 public:
  MeshCollider(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices, bool convex = false)
      : vertices_(std::move(vertices)), indices_(std::move(indices)), convex_(convex) {}
  const std::vector<glm::vec3>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  bool Convex() const { return convex_; }
  void SetConvex(bool convex);

 private:
  btCollisionShape* CreateShape(const glm::vec3& scale) const override;
  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;  // three per triangle
  bool convex_;
  mutable bool reported_ = false;
};

}  // namespace engine
