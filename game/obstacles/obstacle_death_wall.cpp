#include "game/obstacles/obstacle_death_wall.h"

#include <cmath>

#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_world.h"

namespace game {

float ObstacleDeathWall::MaxVelocity() const { return brokenWall ? glm::length(brokenWall->Velocity()) : 0.f; }

void ObstacleDeathWall::Shock() {
  if (shockFxRoot) shockFxRoot->SetActive(true);
  for (engine::ParticleSystem* ps : fxParts) {
    if (!ps) continue;
    ps->Clear();
    ps->Play();
  }
}

void ObstacleDeathWall::InteractWithObstacle() {
  if (isBrocken || interacted) return;
  interacted = true;
  const PowerAddData& amounts = CurrentPowerAddData();
  const float cost = amounts.hitDeathWall;
  const float power = ObstacleWorld::CurrentPower();
  ObstacleWorld::PlayVibro("medium");
  if (!PassesPowerCheck(power, cost, ObstacleWorld::IsRageActive())) {
    ObstacleWorld::PlayAnimationState("AttackRH3");
    ObstacleWorld::PlaySound("PM_Punch", true, false);
    ObstacleWorld::TraceObstacle(type, "fail", FailState::NoPower);
    ObstacleWorld::LevelFailed(FailState::NoPower, false, true);
    Shock();
    ObstacleWorld::PlaySound("PM_WallDeathElectro", true, false);
  } else {
    ObstacleWorld::TraceObstacle(type, "burst");
    ObstacleWorld::IncreaseMission("KickIronDoor", 1);
    ObstacleWorld::PlaySound("PM_WallDeath", true, false);
    isBrocken = true;
    if (mainWall) mainWall->SetActive(false);
    if (brokenWall) brokenWall->gameObject()->SetActive(true);
    const float x = ObstacleWorld::PlayerOffset().x;
    const engine::GameObject* placer = gameObject()->Parent();
    const float placerX = placer ? placer->GetTransform().LocalPosition().x : 0.f;
    ObstacleWorld::PlayAnimationState(placerX < x ? "AttackLH2" : "AttackRH3");
    if (brokenWall) {
      const float s = x < 0.f ? -0.1f : 0.1f;
      const glm::vec3 dir = ObstacleWorld::PlayerForward() + 0.1f * glm::vec3(0.f, 1.f, 0.f) + s * transform()->Right();
      const glm::vec3 v = glm::normalize(dir) * 40.f;
      const glm::vec3 push(v.x, std::fabs(v.y), v.z);
      brokenWall->SetUseGravity(true);
      brokenWall->SetIsKinematic(false);
      brokenWall->AddForce(push, engine::ForceMode::Impulse);
      brokenWall->AddTorque(push, engine::ForceMode::Impulse);
    }
  }
  ObstacleWorld::AddPower(cost);
  ObstacleWorld::AddRage(amounts.rageWall);
  ObstacleWorld::ShowPerfectText("MetalWallHit");
}

void ObstacleDeathWall::InteractWithEnemyBody(const glm::vec3& /*pos*/, float /*maxVelocity*/) {
  if (isBrocken) return;
  Shock();
  ObstacleWorld::PlaySound("PM_WallDeathElectro", true, false);
  ObstacleWorld::TraceObstacle(type, "shock_by_body");
}

}  // namespace game
