/*
 * Poses bones by working out world rotations from their current world positions and writing them
 * back as local rotations. The components' Solve methods look up their bones and pass their own
 * transform's position as the target to the matching solver. Both solvers write through one helper
 * that reads the parent's rotation at that moment, so a chain has to be written from the root
 * down.
 */
#include "engine/animation/ik.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

constexpr float kEpsilon = 1e-5f;

float SafeAcos(float x) { return std::acos(std::clamp(x, -1.f, 1.f)); }

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  const float len = glm::length(v);
  return len > kEpsilon ? v / len : fallback;
}

// Any direction at right angles to `v`.
glm::vec3 Perpendicular(const glm::vec3& v) {
  const glm::vec3 other = std::fabs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, other));
}

// The parent's inverse rotation is read now, so the parent must already hold its final rotation.
// Blending is done in local space: weight 0.5 goes halfway from the bone's current local rotation.
void SetWorldRotationWeighted(Transform& t, const glm::quat& world, float weight) {
  const Transform* p = t.Parent();
  const glm::quat local = p ? glm::inverse(p->Rotation()) * world : world;
  t.SetLocalRotation(weight >= 1.f ? local : glm::slerp(t.LocalRotation(), local, weight));
}

}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& mid, const Transform& tip, const glm::vec3& target,
                    const glm::vec3* hint, float weight) {
  // A NaN weight would pass through clamp, so non-finite values become 0 and leave the pose alone.
  weight = std::clamp(std::isfinite(weight) ? weight : 0.f, 0.f, 1.f);
  if (weight <= 0.f) return;
  const glm::vec3 a = upper.Position();
  const glm::vec3 b = mid.Position();
  const glm::vec3 c = tip.Position();
  const float lab = glm::length(b - a);
  const float lcb = glm::length(c - b);
  if (lab < kEpsilon || lcb < kEpsilon) return;
  // Keeps the three lengths a valid triangle. With bones of 3 and 2, the distance stays just above
  // 1 and just below 5, so a target 7 away gives an almost straight chain.
  const float lat = std::clamp(glm::length(target - a), std::fabs(lab - lcb) + kEpsilon, lab + lcb - kEpsilon);

  // 1. Open or close the joint until root and tip are `lat` apart (law of cosines).
  const glm::vec3 ba = (a - b) / lab;
  const glm::vec3 bc = (c - b) / lcb;
  const float joint0 = SafeAcos(glm::dot(ba, bc));
  // With lengths 3 and 4 and a distance of 5 this is acos(0), a right angle; a joint now at 120
  // degrees is then closed by 30.
  const float joint1 = SafeAcos((lab * lab + lcb * lcb - lat * lat) / (2.f * lab * lcb));
  glm::vec3 n = glm::cross(ba, bc);
  if (glm::length(n) < kEpsilon) {
    // A straight chain has no bend plane yet: take the hint's, or any.
    n = hint ? glm::cross(ba, *hint - b) : glm::vec3(0.f);
    if (glm::length(n) < kEpsilon) n = Perpendicular(ba);
  }
  n = glm::normalize(n);
  const glm::quat bend = glm::angleAxis(joint1 - joint0, n);
  glm::quat newMid = bend * mid.Rotation();
  const glm::vec3 c1 = b + bend * (c - b);

  // 2. Swing the chain about the root so the tip points at the target.
  const glm::vec3 at = SafeNormalize(target - a, SafeNormalize(c1 - a, glm::vec3(0, -1, 0)));
  const glm::vec3 ac1 = SafeNormalize(c1 - a, at);
  glm::quat swing(1.f, 0.f, 0.f, 0.f);
  const glm::vec3 swingAxis = glm::cross(ac1, at);
  // Parallel directions give no swing axis: pointing the same way needs no turn, while opposite
  // ones need a half turn about any perpendicular.
  if (glm::length(swingAxis) > kEpsilon) {
    swing = glm::angleAxis(SafeAcos(glm::dot(ac1, at)), glm::normalize(swingAxis));
  } else if (glm::dot(ac1, at) < 0.f) {
    swing = glm::angleAxis(glm::pi<float>(), Perpendicular(at));
  }

  // 3. Turn the chain about the root-target line so the joint points towards the hint.
  glm::quat twist(1.f, 0.f, 0.f, 0.f);
  // Turning about the root-target line leaves the tip where it is. Joint and hint are both
  // flattened onto the plane across that line, and atan2 gives the signed angle between them; if
  // either lies on the line there is no angle to measure, so the twist is skipped.
  if (hint) {
    const glm::vec3 b2 = swing * (b - a);
    const glm::vec3 from = b2 - at * glm::dot(b2, at);
    const glm::vec3 h = *hint - a;
    const glm::vec3 to = h - at * glm::dot(h, at);
    if (glm::length(from) > kEpsilon && glm::length(to) > kEpsilon) {
      const glm::vec3 f = glm::normalize(from), t = glm::normalize(to);
      const float angle = std::atan2(glm::dot(glm::cross(f, t), at), glm::dot(f, t));
      twist = glm::angleAxis(angle, at);
    }
  }
  const glm::quat chain = twist * swing;
  // Upper goes first because mid's local rotation is derived from its parent's. newMid was
  // computed from the rotation mid had before this write.
  SetWorldRotationWeighted(upper, glm::normalize(chain * upper.Rotation()), weight);
  newMid = glm::normalize(chain * newMid);
  SetWorldRotationWeighted(mid, newMid, weight);
}

void SolveLookAt(Transform& bone, const glm::vec3& target, float weight, float maxAngleDegrees,
                 const glm::vec3& forwardAxis) {
  weight = std::clamp(std::isfinite(weight) ? weight : 0.f, 0.f, 1.f);
  if (weight <= 0.f) return;
  const glm::quat world = bone.Rotation();
  const glm::vec3 forward = SafeNormalize(world * forwardAxis, glm::vec3(0, 0, 1));
  const glm::vec3 want = target - bone.Position();
  if (glm::length(want) < kEpsilon) return;
  const glm::vec3 dir = glm::normalize(want);
  float angle = SafeAcos(glm::dot(forward, dir));
  glm::vec3 axis = glm::cross(forward, dir);
  // No axis means the bone already faces the target or faces directly away; the angle tells which.
  if (glm::length(axis) < kEpsilon) {
    if (angle < 1e-3f) return;
    axis = Perpendicular(forward);  // straight behind: any turn axis will do
  }
  // The limit applies before the weight: a target 120 degrees away with a limit of 70 and weight
  // 0.5 turns the bone 35 degrees.
  angle = std::min(angle, glm::radians(std::max(maxAngleDegrees, 0.f)));
  const glm::quat turn = glm::angleAxis(angle * weight, glm::normalize(axis));
  SetWorldRotationWeighted(bone, glm::normalize(turn * world), 1.f);
}

void IKTarget::Solve() {
  GameObject* u = upper.Get();
  GameObject* m = mid.Get();
  GameObject* t = tip.Get();
  ENGINE_CHECK_SKIP_WARN(u && m && t, "IKTarget on " + gameObject()->Path() +
                                          ": upper, mid and tip bones must all be set; not solved");
  glm::vec3 hintPos;
  const glm::vec3* hintPtr = nullptr;
  if (GameObject* h = hint.Get()) {
    hintPos = h->GetTransform().Position();
    hintPtr = &hintPos;
  }
  SolveTwoBoneIK(u->GetTransform(), m->GetTransform(), t->GetTransform(), transform()->Position(), hintPtr,
                 positionWeight);
  // Runs after the chain is posed, since the tip's local rotation depends on its parent's new one.
  // It still applies when positionWeight is 0.
  if (rotationWeight > 0.f) SetWorldRotationWeighted(t->GetTransform(), transform()->Rotation(), std::min(rotationWeight, 1.f));
}

void LookAtTarget::Solve() {
  GameObject* b = bone.Get();
  ENGINE_CHECK_SKIP_WARN(b, "LookAtTarget on " + gameObject()->Path() + ": no bone set; not solved - set its bone");
  SolveLookAt(b->GetTransform(), transform()->Position(), weight, maxAngleDegrees);
}

}  // namespace engine
