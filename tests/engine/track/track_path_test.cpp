/*
 * Checks TrackPath's geometry: where pieces end, how they join, and how distances map to points
 * and back. Each appended piece starts where the last one ended, so an error in one carries into
 * the rest. A piece gives ground length, turn in degrees and rise, while Evaluate and Project use
 * length along the road, which is greater where it climbs.
 */
#include "engine/track/track_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr float kPi = glm::pi<float>();

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A bendy, hilly road: both turn directions, climbs and descents, a near-straight and a hairpin.
std::vector<TrackPiece> CurvedLayout() {
  return {{30.f, 0.f, 0.f},   {25.f, 35.f, 2.f},  {40.f, -60.f, -3.f}, {20.f, 1e-5f, 0.f},
          {30.f, 90.f, 0.f},  {15.f, -180.f, 1.f}, {35.f, 12.f, -4.f},  {30.f, 0.f, 6.f}};
}

TEST(TrackPath, PiecesEndWhereTheGeometrySays) {
  struct Case {
    const char* name;
    TrackPiece piece;
    glm::vec3 end;
    glm::vec3 forward;
  };
  // A quarter circle, about 15.7 long. A positive turn goes right, so it ends 10 ahead and 10 to
  // the right.
  const float quarter = 10.f * kPi / 2.f;  // radius 10
  const Case kCases[] = {
      {"straight", {10.f, 0.f, 0.f}, {0.f, 0.f, 10.f}, {0.f, 0.f, 1.f}},
      {"right quarter", {quarter, 90.f, 0.f}, {10.f, 0.f, 10.f}, {1.f, 0.f, 0.f}},
      {"left quarter", {quarter, -90.f, 0.f}, {-10.f, 0.f, 10.f}, {-1.f, 0.f, 0.f}},
      {"climb", {20.f, 0.f, 4.f}, {0.f, 4.f, 20.f}, {0.f, 0.f, 1.f}},
      {"descending u-turn", {10.f * kPi, 180.f, -2.f}, {20.f, -2.f, 0.f}, {0.f, 0.f, -1.f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TrackPath path;
    path.Append(c.piece);
    const TrackPose end = path.Evaluate(path.Length());
    ExpectNear(end.position, c.end, 1e-3f);
    ExpectNear(end.forward, c.forward, 1e-4f);
    ExpectNear(path.EndPosition(), c.end, 1e-3f);
    // The road frame stays level sideways and square.
    EXPECT_NEAR(end.right.y, 0.f, 1e-6f);
    EXPECT_NEAR(glm::dot(end.right, end.forward), 0.f, 1e-5f);
    EXPECT_GT(end.up.y, 0.f);
  }
}

TEST(TrackPath, PositionAndTangentAreContinuousAtEveryJoint) {
  TrackPath path;
  for (const TrackPiece& p : CurvedLayout()) path.Append(p);
  for (std::size_t i = 0; i + 1 < path.PieceCount(); ++i) {
    SCOPED_TRACE("joint after piece " + std::to_string(i));
    const TrackPose out = path.EvaluatePiece(i, 1.f);
    const TrackPose in = path.EvaluatePiece(i + 1, 0.f);
    ExpectNear(out.position, in.position, 1e-4f);
    EXPECT_GT(glm::dot(out.forward, in.forward), 1.f - 1e-6f);
    // Seen through distances, a step across the joint is a short straight step.
    const float joint = path.PieceAt(i + 1).startDistance;
    const float h = 1e-2f;
    const TrackPose before = path.Evaluate(joint - h);
    const TrackPose after = path.Evaluate(joint + h);
    EXPECT_NEAR(glm::length(after.position - before.position), 2.f * h, 1e-4f);
    EXPECT_GT(glm::dot(before.forward, after.forward), 1.f - 1e-5f);
    // Ties forward to the real direction of travel; two forwards that merely agree with each other
    // could both be wrong.
    EXPECT_GT(glm::dot(glm::normalize(after.position - before.position), out.forward), 1.f - 1e-4f);
  }
}

TEST(TrackPath, DistanceIsLengthAlongTheRoad) {
  TrackPath path;
  for (const TrackPiece& p : CurvedLayout()) path.Append(p);
  // Walk the whole path in small steps: the chords add up to the distance walked.
  const int steps = 20000;
  const float total = path.Length();
  float walked = 0.f;
  glm::vec3 prev = path.Evaluate(0.f).position;
  // Starts at 1 because prev already holds the start of the road.
  for (int k = 1; k <= steps; ++k) {
    const glm::vec3 p = path.Evaluate(total * static_cast<float>(k) / steps).position;
    walked += glm::length(p - prev);
    prev = p;
  }
  EXPECT_NEAR(walked, total, total * 2e-5f);
  // Climbing makes a piece longer than its ground length, and only climbing does.
  EXPECT_FLOAT_EQ(path.PieceAt(0).arcLength, 30.f);
  EXPECT_GT(path.PieceAt(7).arcLength, 30.f);
}

TEST(TrackPath, ProjectFindsTheNearestDistance) {
  TrackPath path;
  for (const TrackPiece& p : CurvedLayout()) path.Append(p);
  for (float d : {0.f, 12.5f, 30.f, 77.f, 140.f, 201.f, path.Length()}) {
    SCOPED_TRACE(d);
    const TrackPose pose = path.Evaluate(d);
    // The offset is square to the road, so it must not change the distance. At 140 the bend's
    // radius is about 19 (30 over pi / 2), so 2.5 sideways stays well short of its centre.
    EXPECT_NEAR(path.Project(pose.Offset({2.5f, 1.f})), d, 0.02f);
  }
}

TEST(TrackPath, OutOfRangeInputStaysOnTheRoad) {
  TrackPath empty;
  ExpectNear(empty.Evaluate(10.f).position, glm::vec3(0.f), 0.f);
  EXPECT_EQ(empty.Project({5.f, 0.f, 5.f}), 0.f);

  TrackPath path;
  path.Append({20.f, 45.f, 1.f});
  ExpectNear(path.Evaluate(-5.f).position, glm::vec3(0.f), 1e-6f);
  ExpectNear(path.Evaluate(1e6f).position, path.EndPosition(), 1e-4f);
  // NaN fails every ordered comparison, so a plain range clamp would let it through; the start of
  // the road is expected instead.
  ExpectNear(path.Evaluate(std::nanf("")).position, glm::vec3(0.f), 1e-6f);
  // Bad piece values are clamped, never let through to poison later pieces.
  path.Append({std::nanf(""), INFINITY, -INFINITY});
  path.Append({10.f, 0.f, 0.f});
  EXPECT_TRUE(std::isfinite(path.Length()));
  EXPECT_TRUE(std::isfinite(path.EndPosition().x));
}

}  // namespace
}  // namespace engine
