#pragma once
// Scene queries and world settings for game code. Everything runs on the fixed step of the engine
// (0.02 s of game time, so a time scale of 0 pauses it); contacts found during a step are handed
// to the components of both objects after it.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"

namespace engine {

constexpr unsigned kAllLayers = 0xFFFFFFFFu;

class Physics {
 public:
  static glm::vec3 Gravity();
  static void SetGravity(const glm::vec3& g);

  // The layer collision matrix: colliders on ignored layer pairs neither touch nor trigger. The solid
  // colliders of a body count with the layer of the body's object; every other collider with its own.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // Colliders on layers in `layerMask` whose shape touches the sphere (exact shapes, not bounds).
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, unsigned layerMask = kAllLayers,
                                              bool includeTriggers = true);
  // The same into a caller's buffer (cleared first), for per-frame queries without allocations.
  static int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                           unsigned layerMask = kAllLayers, bool includeTriggers = true);
  // Nearest hit along the ray within maxDistance; direction need not be normalised.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = 1e6f,
                      unsigned layerMask = kAllLayers, bool includeTriggers = true);

  // Wireframes of every collider, for the window's debug overlay; the flag is the overlay's switch.
  struct DebugLine {
    glm::vec3 from{0.f}, to{0.f}, color{1.f};
  };
  static void SetDebugDraw(bool on);
  static bool DebugDraw();
  static void CollectDebugLines(std::vector<DebugLine>& out);

  struct Stats {
    int bodies = 0;         // rigid bodies in the world
    int awakeBodies = 0;    // dynamic or kinematic bodies not asleep
    int staticObjects = 0;  // static colliders and triggers with their own object
    int joints = 0;
    std::int64_t steps = 0;
    std::uint64_t poolSystemAllocations = 0;  // slabs the physics allocator took from the system
  };
  static Stats GetStats();

  // Runs one fixed step now; the engine's physics hook calls this once per fixed step.
  static void Step(float dt);
};

}  // namespace engine
