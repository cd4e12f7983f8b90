#include "game/obstacles/obstacle_fractured_wall.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_world.h"

namespace game {

std::string_view FracturedWallSound(ObstacleType type) {
  switch (type) {
    case ObstacleType::FracturedWallBrick:
    case ObstacleType::FracturedWallBrickHalf: return "PM_WallBrick";
    case ObstacleType::FracturedWallGlass:
    case ObstacleType::FracturedWallGlassHalf: return "PM_WallGlass";
    case ObstacleType::FracturedWallStone:
    case ObstacleType::FracturedWallStoneHalf: return "PM_WallStone";
    case ObstacleType::FracturedWallFence: return "PM_WallFence";
    case ObstacleType::FracturedWallMoney:
    case ObstacleType::FracturedWallMoneyHalf: return "PM_WallMoney";
    case ObstacleType::FracturedWallGold:
    case ObstacleType::FracturedWallGoldHalf: return "PM_WallGold";
    default: return {};
  }
}

std::string_view FracturedWallMission(ObstacleType type) {
  switch (type) {
    case ObstacleType::FracturedWallBrick:
    case ObstacleType::FracturedWallBrickHalf: return "BreakWallBrick";
    case ObstacleType::FracturedWallGlass:
    case ObstacleType::FracturedWallGlassHalf: return "BreakWallGlass";
    case ObstacleType::FracturedWallStone:
    case ObstacleType::FracturedWallStoneHalf: return "BreakWallStone";
    case ObstacleType::FracturedWallFence: return "BreakWallWood";
    default: return {};
  }
}

void ObstacleFracturedWall::SetIsWallActivated(bool value) {
  if (value == isWallActivated) return;
  isWallActivated = value;
  if (bricksRoot) bricksRoot->SetActive(value);
  if (fullWallRoot) fullWallRoot->SetActive(!value);
}

void ObstacleFracturedWall::OnCreateObstacle() { SetIsWallActivated(false); }

void ObstacleFracturedWall::Update() {
  if (interactOnHit || isWallActivated || !ObstacleWorld::HasPlayer()) return;
  if (glm::distance(ObstacleWorld::PlayerPos(), transform()->Position()) < kActivateDistance) SetIsWallActivated(true);
}

void ObstacleFracturedWall::BlowOut(glm::vec3 center, glm::vec3 p, glm::vec3 forward) {
  static std::vector<engine::Collider*> hits;  // reused: bursts never nest
  engine::Physics::OverlapSphere(center, 2.f, hits, engine::Layers::Mask({"LevelStuff"}));
  for (engine::Collider* c : hits) {
    Brick* brick = c->gameObject()->GetComponent<Brick>();
    if (!brick) continue;
    brick->DisableColliderStart();
    if (engine::Rigidbody* body = brick->BrickBody()) {
      body->SetUseGravity(true);
      body->SetIsKinematic(false);
      body->SetVelocity(glm::vec3(0.f));
      glm::vec3 away = brick->transform()->Position() - p;
      away = glm::length(away) > 1e-5f ? glm::normalize(away) : glm::vec3(0.f, 1.f, 0.f);
      const glm::vec3 d = (away + forward) * 10.f;
      const glm::vec3 push(d.x, std::fabs(d.y), d.z);
      body->AddForce(push, engine::ForceMode::Impulse);
      body->AddTorque(push, engine::ForceMode::Impulse);
    }
    brick->SetIsDroped(true);
  }
}

void ObstacleFracturedWall::DropOtherBricks() {
  for (const auto& ref : _allBricks)
    if (Brick* b = ref.Get(); b && !b->IsDroped()) b->Release();
}

void ObstacleFracturedWall::PlaceFx(glm::vec3 p) {
  if (!_fxLink.Valid()) return;
  if (engine::GameObject* fx = engine::Instantiate(_fxLink, gameObject()->Parent())) fx->GetTransform().SetPosition(p);
}

void ObstacleFracturedWall::PlaySounds() {
  if (auto key = FracturedWallSound(type); !key.empty()) ObstacleWorld::PlaySound(key, true, false);
}

void ObstacleFracturedWall::UpdateMissionValues(bool withEnemyBody) {
  const std::string_view heroMission = FracturedWallMission(type);
  if (heroMission.empty()) return;
  ObstacleWorld::IncreaseMission(withEnemyBody ? "BreakWallWithEnemy" : heroMission, 1);
}

void ObstacleFracturedWall::InteractWithObstacle() {
  if (interacted) return;
  interacted = true;
  SetIsWallActivated(true);
  const PowerAddData& amounts = CurrentPowerAddData();
  const float cost = amounts.hitWallPower;
  const float power = ObstacleWorld::CurrentPower();
  ObstacleWorld::PlayAnimationState("AttackRH3");
  ObstacleWorld::PlayVibro("soft");
  if (!PassesPowerCheck(power, cost, ObstacleWorld::IsRageActive())) {
    ObstacleWorld::PlaySound("PM_Punch", true, false);
    ObstacleWorld::TraceObstacle(type, "fail", FailState::NoPower);
    ObstacleWorld::LevelFailed(FailState::NoPower, false, true);
    return;
  }
  ObstacleWorld::TraceObstacle(type, "burst");
  PlaySounds();
  UpdateMissionValues(false);
  const glm::vec3 p = ObstacleWorld::InteractPosition() + 4.f * transform()->Forward();
  BlowOut(p, p, ObstacleWorld::PlayerForward());
  ObstacleWorld::ShowPerfectText("WallHit");
  DropOtherBricks();
  PlaceFx(p);
  ObstacleWorld::AddPower(cost);
  ObstacleWorld::AddRage(amounts.rageWall);
}

void ObstacleFracturedWall::InteractWithEnemyBody(const glm::vec3& pos, float /*maxVelocity*/) {
  if (interacted) return;
  interacted = true;
  SetIsWallActivated(true);
  ObstacleWorld::PlayVibro("soft");
  BlowOut(pos + glm::vec3(0.f, 1.f, 0.f), pos, glm::vec3(0.f));
  DropOtherBricks();
  PlaceFx(pos);
  PlaySounds();
  UpdateMissionValues(true);
  ObstacleWorld::TraceObstacle(type, "burst_by_body");
}

}  // namespace game
