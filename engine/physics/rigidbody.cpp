/*
 * Connects a scene component to the Bullet body that PhysicsWorld owns and lends through body_.
 * Settings such as mass, drag and constraints are kept in fields and reported to the world after
 * each change. Velocities and forces go directly to body_, so they are dropped while it is null
 * and also while the body is kinematic. Moves take a third path: they change the transform.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/detail/physics_world.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Callers test this last in their conditions, so the error is logged only when a body exists and
// would have taken the value.
bool CheckFinite(const glm::vec3& v, const char* what, const Rigidbody* rb) {
  if (Finite(v)) return true;
  Log::Error(std::string("Rigidbody.") + what + " on " + (rb->gameObject() ? rb->gameObject()->Path() : "?") +
             ": the value is not finite; the call is ignored");
  return false;
}

}  // namespace

// Room for the usual one or two solid colliders, taken with the body: walls switched on in play
// then join the world without growing anything.
Rigidbody::Rigidbody() { colliders_.reserve(2); }

// A body already taken out by OnDisable has a null body_, and the world is not called again. Here
// reattach is false, while OnDisable passes true so the colliders find a new place.
Rigidbody::~Rigidbody() {
  if (body_) PhysicsWorld::Instance().Unregister(this, false);
}

void Rigidbody::OnEnable() { PhysicsWorld::Instance().Register(this); }
void Rigidbody::OnDisable() {
  if (body_) PhysicsWorld::Instance().Unregister(this, true);
}

void Rigidbody::SetMass(float mass) {
  // Finiteness is tested first because std::max would let a NaN through. A mass of -5 becomes
  // 0.0001, while NaN or infinity becomes 1.
  mass_ = std::isfinite(mass) ? std::max(mass, 1e-4f) : 1.f;
  PhysicsWorld::Instance().BodyParamsChanged(this);
}
void Rigidbody::SetDrag(float drag) {
  drag_ = std::isfinite(drag) ? std::max(drag, 0.f) : 0.f;
  PhysicsWorld::Instance().BodyParamsChanged(this);
}
void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::isfinite(drag) ? std::max(drag, 0.f) : 0.f;
  PhysicsWorld::Instance().BodyParamsChanged(this);
}
void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  PhysicsWorld::Instance().BodyParamsChanged(this);
}
void Rigidbody::SetFreezeRotation(bool freeze) {
  // Only the three rotation bits change, so frozen positions survive: X position (1) with rotation
  // frozen (56) gives 57, and unfreezing returns to 1.
  SetConstraints(freeze ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}
void Rigidbody::SetConstraints(unsigned constraints) {
  // Bits outside the six known axes are discarded, so 65 is stored as 1.
  constraints_ = constraints & (kFreezePosition | kFreezeRotation);
  PhysicsWorld::Instance().BodyParamsChanged(this);
}
void Rigidbody::SetCollisionDetection(CollisionDetectionMode mode) {
  detection_ = mode;
  PhysicsWorld::Instance().BodyParamsChanged(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;  // no switch, no reset of the motion
  isKinematic_ = kinematic;
  PhysicsWorld::Instance().BodyTypeChanged(this);
}

glm::vec3 Rigidbody::Velocity() const { return body_ ? ToGlm(body_->getLinearVelocity()) : glm::vec3(0.f); }
glm::vec3 Rigidbody::AngularVelocity() const { return body_ ? ToGlm(body_->getAngularVelocity()) : glm::vec3(0.f); }

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!body_ || isKinematic_ || !CheckFinite(v, "SetVelocity", this)) return;
  body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());  // frozen axes stay still
  // Setting a velocity does not wake a sleeping Bullet body, so it is activated explicitly; this
  // also restarts its sleep timer.
  body_->activate(true);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!body_ || isKinematic_ || !CheckFinite(w, "SetAngularVelocity", this)) return;
  body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
  body_->activate(true);
}

// Force and Acceleration accumulate until the next step, while Impulse and VelocityChange alter
// the velocity at once. For a mass of 2, a value of 10 and a 0.02 s step, before drag and gravity,
// the speed gained is 0.1 with Force, 0.2 with Acceleration, 5 with Impulse and 10 with
// VelocityChange.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!body_ || isKinematic_ || !CheckFinite(force, "AddForce", this)) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body_->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      body_->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      body_->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Bullet's apply calls multiply by the linear factor themselves, but setLinearVelocity does
      // not, so frozen axes must be masked here.
      body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
      break;
  }
  body_->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!body_ || isKinematic_ || !CheckFinite(torque, "AddTorque", this)) return;
  const btVector3 t = ToBt(torque);
  // Torque through the inverse inertia, so "mass ignored" modes still spin bodies evenly.
  const btMatrix3x3& invI = body_->getInvInertiaTensorWorld();
  switch (mode) {
    case ForceMode::Force:
      body_->applyTorque(t);
      break;
    case ForceMode::Acceleration:
      body_->applyTorque(invI.inverse() * t);
      break;
    case ForceMode::Impulse:
      body_->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      // The change is added without using the inertia, and masked by hand for the same reason as
      // in AddForce.
      body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
      break;
  }
  body_->activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  if (!body_ || isKinematic_ || !CheckFinite(force, "AddForceAtPosition", this) ||
      !CheckFinite(worldPoint, "AddForceAtPosition", this))
    return;
  const btVector3 f = ToBt(force);
  // Bullet expects an offset from the centre of mass in world axes, not a world point. A zero
  // offset gives a pure push; otherwise the force also turns the body.
  const btVector3 rel = ToBt(worldPoint) - body_->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      body_->applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      body_->applyForce(f * mass_, rel);
      break;
    case ForceMode::Impulse:
      body_->applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      // Multiplying by the mass makes the centre gain exactly f, but the spin still depends on the
      // inertia.
      body_->applyImpulse(f * mass_, rel);
      break;
  }
  body_->activate(true);
}

// Range and strength use the distance to the real center; only the direction uses the origin
// lowered by upwards. With force 100, radius 10 and a body 4 away, the push is 60. A radius of
// zero or less means unlimited range and no fading.
void Rigidbody::AddExplosionForce(float force, const glm::vec3& center, float radius, float upwards, ForceMode mode) {
  if (!body_ || isKinematic_ || !std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwards)) return;
  const glm::vec3 pos = ToGlm(body_->getCenterOfMassPosition());
  const float dist = glm::length(pos - center);
  if (radius > 0.f && dist > radius) return;
  const glm::vec3 origin = center - glm::vec3(0.f, upwards, 0.f);
  glm::vec3 dir = pos - origin;
  const float len = glm::length(dir);
  // A body sitting on the origin has no direction to normalise, so it is pushed straight up.
  dir = len > 1e-6f ? dir / len : glm::vec3(0.f, 1.f, 0.f);
  const float falloff = radius > 0.f ? 1.f - dist / radius : 1.f;
  AddForce(dir * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const { return body_ && !body_->isActive(); }

// Velocities are cleared so that the old motion does not resume on waking. The state is forced
// because the ordinary setter is ignored on bodies whose deactivation is disabled.
void Rigidbody::Sleep() {
  if (!body_) return;
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (body_) body_->activate(true);
}

// Bullet is not touched here; the new pose reaches it when the world next syncs transforms.
void Rigidbody::MovePosition(const glm::vec3& p) {
  if (CheckFinite(p, "MovePosition", this)) transform()->SetPosition(p);
}

void Rigidbody::MoveRotation(const glm::quat& q) { transform()->SetRotation(q); }

}  // namespace engine
