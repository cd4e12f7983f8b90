/*
 * Lets bricks fall or be blown loose. BurstBricks collects the colliders in a sphere into a shared
 * list, and for each brick found it turns the collider off for a moment, frees the body and adds
 * an impulse; Release frees one body without a push. Both set the dropped flag, which is what
 * allows Update to switch off a brick that has fallen far enough.
 */
#include "game/obstacles/brick.h"

#include <cmath>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace game {

namespace {
// More than a wall has bricks.
constexpr std::size_t kBurstScratchBricks = 128;

template <class T>
std::vector<T> Reserved() {
  std::vector<T> v;
  v.reserve(kBurstScratchBricks);
  return v;
}
// Made with the program, not on the first burst of a run.
std::vector<engine::Collider*> burstHits = Reserved<engine::Collider*>();
std::vector<Brick*> burstBricksHit = Reserved<Brick*>();
}  // namespace

std::vector<engine::Collider*>& BurstHits() { return burstHits; }
std::vector<Brick*>& BurstBricksHit() { return burstBricksHit; }

// Both components are looked up together once, and looked_ remembers a miss too, so a body or
// collider added after the first call is not found.
engine::Rigidbody* Brick::BrickBody() {
  if (!looked_) {
    brickBody_ = gameObject()->GetComponent<engine::Rigidbody>();
    brickCollider_ = gameObject()->GetComponent<engine::Collider>();
    looked_ = true;
  }
  return brickBody_;
}

engine::Collider* Brick::BrickCollider() {
  BrickBody();
  return brickCollider_;
}

void Brick::DisableColliderStart() {
  // Without this stop an earlier wait would run on: with bursts at 0 s and 0.1 s, the first would
  // re-enable the collider at 0.2 s, not 0.3 s.
  StopRoutine(colliderRoutine_);
  colliderRoutine_ = StartRoutine(DisableCollider());
}

engine::Routine Brick::DisableCollider() {
  if (engine::Collider* c = BrickCollider()) c->SetEnabled(false);
  co_await engine::Seconds(0.2f);
  if (engine::Collider* c = BrickCollider()) c->SetEnabled(true);
}

void Brick::Release() {
  isDroped_ = true;
  if (engine::Rigidbody* body = BrickBody()) {
    body->SetUseGravity(true);
    body->SetIsKinematic(false);
    body->SetVelocity(glm::vec3(0.f));
  }
}

void Brick::Update() {
  if (isDroped_ && transform()->Position().y < kFloorHeight) gameObject()->SetActive(false);
}

void BurstBricks(const BrickBurst& burst, std::vector<Brick*>* blown) {
  static const unsigned kLevelStuff = engine::Layers::Mask({"LevelStuff"});
  std::vector<engine::Collider*>& hits = BurstHits();
  engine::Physics::OverlapSphere(burst.centre, burst.radius, hits, kLevelStuff);
  for (engine::Collider* c : hits) {
    Brick* brick = c->gameObject()->GetComponent<Brick>();
    if (!brick) continue;
    brick->DisableColliderStart();
    if (engine::Rigidbody* body = brick->BrickBody()) {
      body->SetUseGravity(true);
      body->SetIsKinematic(false);
      if (!burst.keepVelocity) body->SetVelocity(glm::vec3(0.f));
      glm::vec3 away = brick->transform()->Position() - burst.from;
      // A brick right at the burst's origin has no direction to normalise, so it goes straight up.
      away = glm::length(away) > 1e-5f ? glm::normalize(away) : glm::vec3(0.f, 1.f, 0.f);
      glm::vec3 d = (away + burst.forward) * burst.push;
      // Mirrors a downward push upwards: (0, -6, 18) becomes (0, 6, 18).
      d.y = std::fabs(d.y);
      body->AddForce(d, engine::ForceMode::Impulse);
      body->AddTorque(d, engine::ForceMode::Impulse);
    }
    brick->SetIsDroped(true);
    if (blown) blown->push_back(brick);
  }
}

}  // namespace game
