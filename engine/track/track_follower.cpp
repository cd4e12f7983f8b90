/*
 * Moves an object along a generator's path. Each Update first binds to a usable generator, then
 * settles the starting distance once, then advances and writes the world pose. A change in the
 * generator's epoch means the path was rebuilt, which clears placed_ and makes the follower find
 * its place again.
 */
#include "engine/track/track_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/track/track_generator.h"

namespace engine {

void TrackFollower::SetGenerator(TrackGenerator* generator) {
  if (generator_.Get() == generator) return;
  generator_ = generator;
  placed_ = false;
  if (generator) epoch_ = generator->Epoch();
}

void TrackFollower::SetDistance(float distance) {
  // Negative and non-finite distances become 0.
  distance_ = std::isfinite(distance) ? std::max(0.f, distance) : 0.f;
  distanceSet_ = true;
  placed_ = false;
}

bool TrackFollower::AtEnd() const {
  const TrackGenerator* g = generator_.Get();
  return g && placed_ && !g->Path().Empty() && distance_ >= g->Path().Length();
}

void TrackFollower::OnEnable() {
  // Guards against a second entry if the hook runs twice without a disable.
  if (std::find(live_.begin(), live_.end(), this) == live_.end()) live_.push_back(this);
}

void TrackFollower::OnDisable() { std::erase(live_, this); }

// Keeps the present generator while it is usable, otherwise adopts the current one; false means
// there is none to ride.
bool TrackFollower::Bind() {
  TrackGenerator* g = generator_.Get();
  if (g && !g->IsPendingDestroy() && !g->gameObject()->IsPendingDestroy()) {
    if (g->Epoch() != epoch_) {
      // The track was rebuilt under us: what we knew of our place is gone.
      epoch_ = g->Epoch();
      placed_ = false;
    }
    return true;
  }
  g = TrackGenerator::Current();
  if (!g) return false;
  generator_ = g;
  epoch_ = g->Epoch();
  placed_ = false;
  return true;
}

void TrackFollower::Update() {
  if (!Bind()) return;
  TrackGenerator* g = generator_.Get();
  const TrackPath& path = g->Path();
  if (path.Empty()) return;
  if (!placed_) {
    // A distance given through SetDistance wins over projection, even when Bind has just seen a
    // new epoch, because distanceSet_ survives until this point.
    if (!distanceSet_) distance_ = g->ProjectWorld(transform()->Position());
    distanceSet_ = false;
    placed_ = true;
  }
  if (!follow) return;
  if (std::isfinite(followSpeed)) distance_ += followSpeed * Time::DeltaTime();
  // Past the end of what is built we wait at its end; more track lets us go on.
  distance_ = std::clamp(distance_, 0.f, path.Length());
  // One bad component drops the whole offset, so no NaN reaches the transform.
  const glm::vec2 offset = std::isfinite(motion.offset.x) && std::isfinite(motion.offset.y) ? motion.offset : glm::vec2(0.f);
  const TrackPose pose = g->WorldPose(distance_, offset);
  transform()->SetPosition(pose.position);
  transform()->SetRotation(pose.Rotation());
}

}  // namespace engine
