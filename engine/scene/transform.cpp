/*
 * Keeps an object's place in the scene as local position, rotation and scale, and derives world
 * values from the parent chain on first read. Setters write a local value and call Invalidate,
 * which marks the cached world values of the whole subtree stale; getters climb to the parent,
 * rebuild what is stale and clear its flag. World-space setters convert through the parent and end
 * in the local setters, so the caches are dropped in one place. SetParent also moves ownership of
 * the object between child lists or the World's roots.
 */
#include "engine/scene/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

glm::quat QuatFromEuler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Extracts in the same Y-X-Z order that QuatFromEuler composes, so the angles rebuild the same
// rotation, though not always the triple first given. Results lie in [0, 360): -90 comes back as
// 270.
glm::vec3 EulerFromQuat(const glm::quat& q) {
  float y, x, z;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    if (deg[i] < 0.f) deg[i] += 360.f;
    // Needed after the line above: a tiny negative angle such as -1e-6 plus 360 rounds to exactly
    // 360 in float, and must become 0.
    if (deg[i] >= 360.f) deg[i] -= 360.f;
  }
  return deg;
}

Transform* Transform::Parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

// The version is bumped before the early return, so a second setter call with no read in between
// still counts here but does not walk the children again.
void Transform::Invalidate(bool bump) {
  if (bump) ++version_;
  const bool matrixWasStale = (stale_ & kMatrix) != 0;
  if ((stale_ & (kMatrix | kRotation | kScale)) == (kMatrix | kRotation | kScale)) return;  // so is its subtree
  stale_ = kAll;
  // Versions bump down to the first node whose matrix was stale already, as observers expect;
  // below it only cached rotations and scales still need dropping.
  for (auto& c : owner_->children_) c->transform_.Invalidate(bump && !matrixWasStale);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  Invalidate();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  // Renormalizing on each write keeps rounding errors from building up over many small rotations.
  localRotation_ = glm::normalize(q);
  Invalidate();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  Invalidate();
}
glm::vec3 Transform::LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(QuatFromEuler(d)); }

const glm::mat4& Transform::LocalToWorld() const {
  if (stale_ & kMatrix) {
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.f), localScale_);
    const Transform* p = Parent();
    world_ = p ? p->LocalToWorld() * local : local;
    // A rebuilt matrix outdates the cached inverse, so one flag is cleared as the other is raised.
    stale_ = static_cast<unsigned char>((stale_ & ~kMatrix) | kInverse);
  }
  return world_;
}

const glm::mat4& Transform::WorldToLocal() const {
  // Must come before the kInverse test, because rebuilding the matrix is what raises that flag.
  const glm::mat4& m = LocalToWorld();
  if (stale_ & kInverse) {
    worldInverse_ = glm::inverse(m);
    stale_ = static_cast<unsigned char>(stale_ & ~kInverse);
  }
  return worldInverse_;
}

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

// Composed from quaternions rather than taken from the matrix, so scale in the chain cannot
// distort it.
glm::quat Transform::Rotation() const {
  if (stale_ & kRotation) {
    const Transform* p = Parent();
    worldRotation_ = p ? glm::normalize(p->Rotation() * localRotation_) : localRotation_;
    stale_ = static_cast<unsigned char>(stale_ & ~kRotation);
  }
  return worldRotation_;
}

// A per-axis product that ignores rotation between the levels: parent (2,1,1) and local (1,3,1)
// give (2,3,1) however the child is turned.
glm::vec3 Transform::LossyScale() const {
  if (stale_ & kScale) {
    const Transform* p = Parent();
    worldScale_ = p ? p->LossyScale() * localScale_ : localScale_;
    stale_ = static_cast<unsigned char>(stale_ & ~kScale);
  }
  return worldScale_;
}

void Transform::SetPosition(const glm::vec3& pos) {
  const Transform* p = Parent();
  // Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
  SetLocalPosition(p ? glm::vec3(p->WorldToLocal() * glm::vec4(pos, 1.f)) : pos);
}

void Transform::SetRotation(const glm::quat& q) {
  const Transform* p = Parent();
  // Solves parent * local = q: under a parent yawed 90 degrees, a wanted yaw of 120 is stored as
  // 30.
  SetLocalRotation(p ? glm::inverse(p->Rotation()) * q : q);
}

glm::vec3 Transform::EulerAngles() const { return EulerFromQuat(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(QuatFromEuler(d)); }

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorld() * glm::vec4(p, 1.f)); }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(WorldToLocal() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
  if (worldSpace) {
    SetPosition(Position() + delta);
  } else {
    // The step follows the object's own axes but is not multiplied by its scale.
    SetLocalPosition(localPosition_ + localRotation_ * delta);
  }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  const glm::quat r = QuatFromEuler(eulerDegrees);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes; on the right, as below, about the
    // object's own.
    SetRotation(r * Rotation());
  } else {
    SetLocalRotation(localRotation_ * r);
  }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 dir = target - Position();
  // With the target on the object there is no direction to normalize, so the rotation stays.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 u = up;
  // A view direction almost parallel to up leaves no usable side axis; for the default up, +Z is
  // perpendicular.
  if (std::abs(glm::dot(dir, glm::normalize(u))) > 0.9999f) u = glm::vec3(0, 0, 1);
  SetRotation(glm::quatLookAtLH(dir, u));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  GameObject* newParent = parent ? parent->owner_ : nullptr;
  if (newParent == owner_->parent_) return;
  for (GameObject* g = newParent; g; g = g->parent_)
    if (g == owner_) return;  // refusing a cycle
  // The world pose is read before the move, since afterwards it would be derived from the new
  // parent.
  const glm::vec3 pos = Position();
  const glm::quat rot = Rotation();
  const glm::vec3 scale = LossyScale();

  std::unique_ptr<GameObject> self;
  if (GameObject* old = owner_->parent_) {
    auto& v = old->children_;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it->get() == owner_) {
        self = std::move(*it);
        v.erase(it);
        break;
      }
    }
  } else {
    self = World::Instance().DetachRoot(owner_);
  }
  // Found in neither list: leave before any link has changed.
  if (!self) return;
  owner_->parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
  } else {
    World::Instance().AddRoot(std::move(self));
  }
  stale_ = 0;  // forces the walk: the new parent's values differ from the old one's
  Invalidate();
  if (keepWorldPose) {
    SetPosition(pos);
    SetRotation(rot);
    const glm::vec3 ps = newParent ? newParent->transform_.LossyScale() : glm::vec3(1.f);
    // World scale 4 under a parent scale of 2 becomes local 2. An axis where the parent's scale is
    // 0 takes the world scale as it is, avoiding the division.
    SetLocalScale(glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                            ps.z != 0 ? scale.z / ps.z : scale.z));
  }
  owner_->UpdateActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

}  // namespace engine
