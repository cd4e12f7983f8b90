#pragma once
// The centre line of a generated track: pieces laid end to end, each continuing the position and
// heading of the one before. Distances are measured along the line (true arc length).
#include <array>
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// The shape of one segment's stretch of road, in the segment's own frame (start at the origin,
// heading +Z). It bends at a constant rate and climbs along a smooth step, so it leaves and
// arrives level and every joint is smooth in height as well as in heading.
struct TrackPiece {
  float length = 30.f;  // ground length (plan view)
  float turn = 0.f;     // heading change in degrees; positive turns right (+Z towards +X)
  float climb = 0.f;    // height gained; negative descends

  // u in [0, 1] of the ground length.
  glm::vec3 LocalPoint(float u) const;
  glm::vec3 LocalTangent(float u) const;  // unit
  struct TrackPose LocalPose(float u) const;
};

// A point of the path with the frame the road is laid in: right is level, up is square to both.
struct TrackPose {
  glm::vec3 position{0.f};
  glm::vec3 forward{0.f, 0.f, 1.f};
  glm::vec3 right{1.f, 0.f, 0.f};
  glm::vec3 up{0.f, 1.f, 0.f};

  glm::quat Rotation() const;
  // The point at a lateral (x) and vertical (y) offset in the road's frame.
  glm::vec3 Offset(glm::vec2 offset) const { return position + right * offset.x + up * offset.y; }
};

class TrackPath {
 public:
  struct Placed {
    TrackPiece piece;
    glm::vec3 start{0.f};
    float startYaw = 0.f;  // radians
    float startDistance = 0.f;
    float arcLength = 0.f;
    // Arc length at u = i / kTable; lets distance map back to the piece's ground parameter.
    static constexpr int kTable = 16;
    std::array<float, kTable + 1> arcAt{};
  };

  // Appends a piece at the end of the path and returns its index. Non-finite or negative lengths
  // are the caller's to reject; here they are clamped so the path stays usable.
  std::size_t Append(const TrackPiece& piece);
  void Clear() { pieces_.clear(); }

  bool Empty() const { return pieces_.empty(); }
  std::size_t PieceCount() const { return pieces_.size(); }
  const Placed& PieceAt(std::size_t i) const { return pieces_[i]; }
  float Length() const { return pieces_.empty() ? 0.f : pieces_.back().startDistance + pieces_.back().arcLength; }

  // Distance is clamped to [0, Length()]; an empty path gives the identity pose at the origin.
  TrackPose Evaluate(float distance) const;
  // The pose at ground parameter u of one piece (u outside [0, 1] extends along the end tangents).
  TrackPose EvaluatePiece(std::size_t index, float u) const;
  // Index of the piece that holds the distance (the later one at a joint).
  std::size_t PieceIndexAt(float distance) const;
  // Distance of the nearest path point; 0 on an empty path.
  float Project(const glm::vec3& point) const;

  // Where the next piece would start.
  glm::vec3 EndPosition() const;
  float EndYaw() const;

 private:
  float GroundParamAt(const Placed& p, float localDistance) const;
  std::vector<Placed> pieces_;
};

}  // namespace engine
