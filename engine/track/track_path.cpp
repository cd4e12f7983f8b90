/*
 * Builds a road's centre line from pieces and converts between distance along it and poses in
 * space. Append fixes each piece's start from the end of the one before and tabulates its arc
 * length, so the order of appending shapes the path. Evaluate goes from distance to piece, then
 * through the table to the ground parameter, then to a point and tangent turned by the piece's
 * start heading. Project runs the other way by searching over Evaluate.
 */
#include "engine/track/track_path.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Positive yaw swings +Z towards +X, the same sense as a positive turn: at 90 degrees (0, 0, 1)
// becomes (1, 0, 0).
glm::vec3 RotateYaw(const glm::vec3& v, float yaw) {
  const float c = std::cos(yaw), s = std::sin(yaw);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Speed along the piece per unit of u: the plan arc runs at a constant rate, the climb adds a
// vertical part that is zero at both ends.
float SpeedAt(const TrackPiece& p, float u) {
  // Derivative of the smooth step height. With length 30 and climb 10 it peaks at 15 for u = 0.5,
  // where the speed is sqrt(900 + 225), about 33.5.
  const float dy = p.climb * 6.f * u * (1.f - u);
  return std::sqrt(p.length * p.length + dy * dy);
}

// Integrates the speed from three samples. On a level piece the speed is constant, so the result
// is exactly length * (u1 - u0).
float Simpson(const TrackPiece& p, float u0, float u1) {
  return (u1 - u0) / 6.f * (SpeedAt(p, u0) + 4.f * SpeedAt(p, 0.5f * (u0 + u1)) + SpeedAt(p, u1));
}

TrackPose PoseFrom(const glm::vec3& position, const glm::vec3& forward) {
  TrackPose pose;
  pose.position = position;
  pose.forward = forward;
  // Crossing with world up leaves no y component, which keeps the road from banking. `forward`
  // must be unit length for `up` to come out as unit too.
  glm::vec3 right = glm::cross(glm::vec3(0.f, 1.f, 0.f), forward);
  const float len = glm::length(right);
  // A vertical tangent cannot happen with a finite piece; keep a sane frame anyway.
  pose.right = len > 1e-6f ? right / len : glm::vec3(1.f, 0.f, 0.f);
  pose.up = glm::cross(forward, pose.right);
  return pose;
}

}  // namespace

glm::vec3 TrackPiece::LocalPoint(float u) const {
  // Outside the piece the line runs straight on: u = 1.5 on a level piece of length 30 lies 15
  // past its end.
  if (u < 0.f) return LocalPoint(0.f) + LocalTangent(0.f) * (u * length);
  if (u > 1.f) return LocalPoint(1.f) + LocalTangent(1.f) * ((u - 1.f) * length);
  const float phi = glm::radians(turn) * u;
  const float ground = length * u;
  // (1 - cos phi) / phi and sin phi / phi, with their limits near a straight piece.
  const bool straight = std::abs(phi) < 1e-4f;
  // The series also serves u = 0 on a curved piece, where phi is 0 and the division would be 0 /
  // 0. For a turn of 90 and length 30, u = 1 gives 0.637 for both factors, so the end lies near
  // (19.1, climb, 19.1).
  const float side = straight ? 0.5f * phi : (1.f - std::cos(phi)) / phi;
  const float ahead = straight ? 1.f - phi * phi / 6.f : std::sin(phi) / phi;
  const float height = climb * u * u * (3.f - 2.f * u);
  return {ground * side, height, ground * ahead};
}

glm::vec3 TrackPiece::LocalTangent(float u) const {
  u = std::clamp(u, 0.f, 1.f);
  const float phi = glm::radians(turn) * u;
  const glm::vec3 d(length * std::sin(phi), climb * 6.f * u * (1.f - u), length * std::cos(phi));
  const float len = glm::length(d);
  return len > 1e-9f ? d / len : glm::vec3(std::sin(phi), 0.f, std::cos(phi));
}

TrackPose TrackPiece::LocalPose(float u) const { return PoseFrom(LocalPoint(u), LocalTangent(u)); }

// right x up = forward, so the matrix is a proper rotation, as quat_cast needs; local +Z maps to
// the direction of travel.
glm::quat TrackPose::Rotation() const { return glm::normalize(glm::quat_cast(glm::mat3(right, up, forward))); }

std::size_t TrackPath::Append(const TrackPiece& in) {
  Placed p;
  // The lower bound keeps SpeedAt above zero, and GroundParamAt divides by it.
  p.piece.length = std::max(0.01f, Finite(in.length, 0.01f));
  p.piece.turn = Finite(in.turn, 0.f);
  p.piece.climb = Finite(in.climb, 0.f);
  // These three read the last stored piece, so they must run before the push_back below; on an
  // empty path they give the origin, heading 0 and distance 0.
  p.start = EndPosition();
  p.startYaw = EndYaw();
  p.startDistance = Length();
  p.arcAt[0] = 0.f;
  for (int i = 0; i < Placed::kTable; ++i) {
    const float u0 = static_cast<float>(i) / Placed::kTable;
    const float u1 = static_cast<float>(i + 1) / Placed::kTable;
    const float um = 0.5f * (u0 + u1);
    // A running sum over positive speeds, so the table rises, as the binary search in
    // GroundParamAt requires.
    p.arcAt[static_cast<std::size_t>(i + 1)] = p.arcAt[static_cast<std::size_t>(i)] + Simpson(p.piece, u0, um) +
                                               Simpson(p.piece, um, u1);
  }
  p.arcLength = p.arcAt[Placed::kTable];
  pieces_.push_back(p);
  return pieces_.size() - 1;
}

float TrackPath::GroundParamAt(const Placed& p, float s) const {
  s = std::clamp(s, 0.f, p.arcLength);
  const auto it = std::upper_bound(p.arcAt.begin(), p.arcAt.end(), s);
  // At s equal to the full arc length the search runs off the table; the clamp puts it back in the
  // last bucket. On a level piece of length 30, s = 15 lands on entry 8 and gives u = 0.5.
  const int i = std::clamp(static_cast<int>(it - p.arcAt.begin()) - 1, 0, Placed::kTable - 1);
  const float a0 = p.arcAt[static_cast<std::size_t>(i)];
  const float a1 = p.arcAt[static_cast<std::size_t>(i + 1)];
  const float u0 = static_cast<float>(i) / Placed::kTable;
  float u = u0 + (a1 > a0 ? (s - a0) / (a1 - a0) : 0.f) / Placed::kTable;
  // One Newton step removes what the straight-line guess inside the bucket got wrong.
  u -= (a0 + Simpson(p.piece, u0, u) - s) / SpeedAt(p.piece, u);
  return std::clamp(u, 0.f, 1.f);
}

TrackPose TrackPath::EvaluatePiece(std::size_t index, float u) const {
  if (index >= pieces_.size()) return {};
  const Placed& p = pieces_[index];
  // The tangent is only rotated, while the point is rotated and then moved to the piece's start.
  return PoseFrom(p.start + RotateYaw(p.piece.LocalPoint(u), p.startYaw),
                  RotateYaw(p.piece.LocalTangent(u), p.startYaw));
}

std::size_t TrackPath::PieceIndexAt(float distance) const {
  if (pieces_.empty()) return 0;
  const auto it = std::upper_bound(pieces_.begin(), pieces_.end(), distance,
                                   [](float d, const Placed& p) { return d < p.startDistance; });
  // With pieces starting at 0, 30 and 60, distance 30 finds the third as the first beyond it and
  // steps back to the second. A negative distance falls to piece 0.
  const auto i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, (it - pieces_.begin()) - 1));
  return std::min(i, pieces_.size() - 1);
}

TrackPose TrackPath::Evaluate(float distance) const {
  if (pieces_.empty()) return {};
  // clamp would let NaN through. Infinities go to the start as well, not to the nearer end.
  if (!std::isfinite(distance)) distance = 0.f;
  distance = std::clamp(distance, 0.f, Length());
  const std::size_t i = PieceIndexAt(distance);
  const Placed& p = pieces_[i];
  return EvaluatePiece(i, GroundParamAt(p, distance - p.startDistance));
}

float TrackPath::Project(const glm::vec3& point) const {
  if (pieces_.empty()) return 0.f;
  auto dist2 = [&](float d) {
    const glm::vec3 v = Evaluate(d).position - point;
    return glm::dot(v, v);
  };
  // The loop below samples from k = 1, so the path's start is measured here and each joint only
  // once, as the end of the earlier piece. Samples lie about one unit apart or closer, and on a
  // tie the smaller distance wins.
  float best = 0.f, bestD2 = dist2(0.f), step = 1.f;
  for (const Placed& p : pieces_) {
    const int n = std::max(8, static_cast<int>(std::ceil(p.arcLength)));
    const float h = p.arcLength / static_cast<float>(n);
    for (int k = 1; k <= n; ++k) {
      const float d = p.startDistance + h * static_cast<float>(k);
      const float d2 = dist2(d);
      if (d2 < bestD2) {
        bestD2 = d2;
        best = d;
        step = h;
      }
    }
  }
  // The nearest sample brackets the nearest point within one step either side.
  float lo = std::max(0.f, best - step), hi = std::min(Length(), best + step);
  // Each pass keeps two thirds of the bracket, so 40 passes shrink it to about a ten-millionth of
  // its width.
  for (int it = 0; it < 40; ++it) {
    const float a = lo + (hi - lo) / 3.f, b = hi - (hi - lo) / 3.f;
    if (dist2(a) < dist2(b)) {
      hi = b;
    } else {
      lo = a;
    }
  }
  return 0.5f * (lo + hi);
}

glm::vec3 TrackPath::EndPosition() const {
  if (pieces_.empty()) return glm::vec3(0.f);
  const Placed& p = pieces_.back();
  return p.start + RotateYaw(p.piece.LocalPoint(1.f), p.startYaw);
}

float TrackPath::EndYaw() const {
  if (pieces_.empty()) return 0.f;
  const Placed& p = pieces_.back();
  // The heading is summed without wrapping: four turns of 90 end at 2 pi, not 0.
  return p.startYaw + glm::radians(p.piece.turn);
}

}  // namespace engine
