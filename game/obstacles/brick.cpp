#include "game/obstacles/brick.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace game {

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

}  // namespace game
