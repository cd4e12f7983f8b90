#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// Position, rotation and scale of one object relative to its parent. World values are derived
// on demand and cached until this transform or an ancestor changes.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* Parent() const;

  const glm::vec3& LocalPosition() const { return localPosition_; }
  const glm::quat& LocalRotation() const { return localRotation_; }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 LocalEulerAngles() const;  // degrees
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 LossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  glm::vec3 EulerAngles() const;  // degrees
  void SetEulerAngles(const glm::vec3& degrees);

  glm::vec3 Forward() const;  // +Z
  glm::vec3 Right() const;    // +X
  glm::vec3 Up() const;       // +Y

  const glm::mat4& LocalToWorld() const;
  const glm::mat4& WorldToLocal() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;

  void Translate(const glm::vec3& delta, bool worldSpace = false);
  void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
  void LookAt(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

  // Moves the object under another parent (nullptr: root); keepWorldPose keeps where it stands.
  void SetParent(Transform* parent, bool keepWorldPose = true);

  // Bumps whenever the world matrix may have changed; renderers compare it to skip work.
  unsigned Version() const { return version_; }

 private:
  friend class GameObject;
  // Each world value is derived from its parent's of the same kind, so a clean value implies a
  // clean parent value; a node with all three stale has a stale subtree. The inverse follows the
  // matrix and goes stale whenever the matrix is rebuilt.
  enum Stale : unsigned char { kMatrix = 1, kRotation = 2, kScale = 4, kInverse = 8, kAll = 15 };
  void Invalidate(bool bump = true);
  GameObject* owner_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  mutable glm::mat4 world_{1.f};
  mutable glm::mat4 worldInverse_{1.f};
  mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
  mutable glm::vec3 worldScale_{1.f};
  mutable unsigned char stale_ = kAll;
  unsigned version_ = 1;
};

// Euler helpers in degrees, applied Z then X then Y (yaw last), as scene tools expect.
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);

}  // namespace engine
