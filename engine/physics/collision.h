#pragma once
// What contact callbacks and queries hand to game code.
#include <array>
#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};   // points from the other collider toward ours
  float separation = 0.f;  // negative while penetrating
};

// One solid contact that began during the last step, seen from the receiving side.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  glm::vec3 relativeVelocity{0.f};  // the other's velocity minus ours at the contact
  glm::vec3 impulse{0.f};           // total impulse the solver applied to us this step
  std::array<ContactPoint, 4> contacts{};
  int contactCount = 0;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
};

enum class ForceMode {
  Force,           // newtons, applied over the next step (mass matters)
  Acceleration,    // like Force but mass is ignored
  Impulse,         // an instant change of momentum (mass matters)
  VelocityChange,  // an instant change of velocity (mass is ignored)
};

}  // namespace engine
