/*
 * Gives game code a static front to the one PhysicsWorld instance. Nothing is stored here:
 * settings, queries, debug drawing and stepping go straight through, and results come back as the
 * world produced them.
 */
#include "engine/physics/physics.h"

#include "engine/physics/detail/physics_world.h"

namespace engine {

glm::vec3 Physics::Gravity() { return PhysicsWorld::Instance().Gravity(); }
void Physics::SetGravity(const glm::vec3& g) { PhysicsWorld::Instance().SetGravity(g); }

// The world records which pairs collide, the opposite of this flag, so it is inverted here and
// again in GetIgnoreLayerCollision.
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  PhysicsWorld::Instance().SetLayerCollision(layerA, layerB, !ignore);
}
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  return !PhysicsWorld::Instance().LayersCollide(layerA, layerB);
}

// Builds a new vector on each call; the overload below can reuse the capacity of the caller's
// buffer.
std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, unsigned layerMask,
                                              bool includeTriggers) {
  std::vector<Collider*> out;
  PhysicsWorld::Instance().OverlapSphere(center, radius, out, layerMask, includeTriggers);
  return out;
}

int Physics::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, unsigned layerMask,
                           bool includeTriggers) {
  return PhysicsWorld::Instance().OverlapSphere(center, radius, out, layerMask, includeTriggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask, bool includeTriggers) {
  return PhysicsWorld::Instance().Raycast(origin, direction, hit, maxDistance, layerMask, includeTriggers);
}

void Physics::SetDebugDraw(bool on) { PhysicsWorld::Instance().SetDebugDraw(on); }
bool Physics::DebugDraw() { return PhysicsWorld::Instance().DebugDraw(); }
void Physics::CollectDebugLines(std::vector<DebugLine>& out) { PhysicsWorld::Instance().CollectDebugLines(out); }

Physics::Stats Physics::GetStats() { return PhysicsWorld::Instance().GetStats(); }

// The time step is passed on as given, with no clamping or splitting into substeps at this level.
void Physics::Step(float dt) { PhysicsWorld::Instance().Step(dt); }

}  // namespace engine
