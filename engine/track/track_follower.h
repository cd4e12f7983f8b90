#pragma once
// Rides a generated track: moves its object along the path at followSpeed while follow is on and
// places it at motion.offset from the centre line, facing along the road.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

class TrackGenerator;

class TrackFollower : public Component {
 public:
  struct Motion {
    glm::vec2 offset{0.f};  // x to the right of the centre line, y up from the road
  };

  bool follow = false;
  float followSpeed = 0.f;  // units along the path per second of game time
  Motion motion;

  // Rides this generator; without one the current generator is used.
  void SetGenerator(TrackGenerator* generator);
  TrackGenerator* Generator() const { return generator_.Get(); }

  // Distance along the path. Until it is set or the follower has found its place, the first
  // frame with a path takes the point of the path nearest to the object.
  float Distance() const { return distance_; }
  void SetDistance(float distance);
  bool Placed() const { return placed_; }
  // At the end of the built path, waiting for more.
  bool AtEnd() const;

  // Followers that are enabled, in the order they were enabled.
  static const std::vector<TrackFollower*>& Live() { return live_; }

  void OnEnable() override;  // joins the followers the generators keep track ahead of
  void Update() override;    // moves and places the object; leaves it alone while follow is off
  void OnDisable() override;

 private:
  bool Bind();
  static inline std::vector<TrackFollower*> live_;
  ObjectRef<TrackGenerator> generator_;
  std::uint32_t epoch_ = 0;
  float distance_ = 0.f;
  bool placed_ = false;
  bool distanceSet_ = false;
};

}  // namespace engine
