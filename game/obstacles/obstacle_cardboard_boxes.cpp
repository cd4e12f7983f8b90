#include "game/obstacles/obstacle_cardboard_boxes.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_world.h"

namespace game {

void ObstacleCardboardBoxes::SetIsBoxesActivated(bool value) {
  if (value == isBoxesActivated) return;
  isBoxesActivated = value;
  for (const auto& ref : gravityLock) {
    engine::Rigidbody* body = ref.Get();
    if (!body) continue;
    body->SetVelocity(glm::vec3(0.f));
    body->SetUseGravity(value);
    body->SetIsKinematic(!value);
  }
}

void ObstacleCardboardBoxes::OnCreateObstacle() {
  for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) {
    if (!body->UseGravity()) continue;
    body->SetVelocity(glm::vec3(0.f));
    gravityLock.emplace_back(body);
  }
  SetIsBoxesActivated(false);
}

void ObstacleCardboardBoxes::Update() {
  if (isBoxesActivated || !ObstacleWorld::HasPlayer()) return;
  if (glm::distance(ObstacleWorld::PlayerPos(), transform()->Position()) < kActivateDistance) SetIsBoxesActivated(true);
}

void ObstacleCardboardBoxes::PlaySounds() {
  if (type == ObstacleType::CardboardBoxes || type == ObstacleType::WoodenBoxes)
    ObstacleWorld::PlaySound("PM_Boxes", true, false);
  else if (type == ObstacleType::Barrels)
    ObstacleWorld::PlaySound("PM_Trash", true, false);
}

void ObstacleCardboardBoxes::CheckMissions() {
  if (type == ObstacleType::CardboardBoxes || type == ObstacleType::WoodenBoxes)
    ObstacleWorld::IncreaseMission("KickBoxes", 1);
  else if (type == ObstacleType::Barrels)
    ObstacleWorld::IncreaseMission("KickTrash", 1);
}

void ObstacleCardboardBoxes::InteractWithObstacle() {
  if (interacted) return;
  interacted = true;
  SetIsBoxesActivated(true);
  const PowerAddData& amounts = CurrentPowerAddData();
  ObstacleWorld::TraceObstacle(type, "scatter");
  ObstacleWorld::AddPower(amounts.powerHitSmallObstacle);
  ObstacleWorld::AddRage(amounts.rageBox);
  ObstacleWorld::PlayVibro("light");
  PlaySounds();
  CheckMissions();
}

void ObstacleCardboardBoxes::InteractWithEnemyBody(const glm::vec3& /*pos*/, float /*maxVelocity*/) {
  if (interacted) return;
  interacted = true;
  SetIsBoxesActivated(true);
  PlaySounds();
  ObstacleWorld::TraceObstacle(type, "scatter_by_body");
}

}  // namespace game
