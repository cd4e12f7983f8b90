#pragma once
// The hero running into a road enemy, and a thrown body hitting one: the same for the thug and the
// crab, which differ only in their state enumerations and in when the meeting counts for missions.
#include <glm/glm.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/animator_state.h"
#include "game/obstacles/enemies/enemy_common.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_world.h"
#include "game/obstacles/power_add_data.h"

namespace game::road_enemy {

// Down it goes: the animation stops, the body can hit walls, the ragdoll flies.
template <class Enemy>
void Knock(Enemy& e, const glm::vec3& impulse) {
  if (e.animator) e.animator->SetEnabled(false);
  if (e.flyingTrigger) e.flyingTrigger->SetActive(true);
  EnemyWorld::ThrowRagdolls(e.RagDolls(), impulse);
}

// With too little power the enemy stops the hero and the level fails; otherwise the hero knocks it
// down the road, harder the stronger it is, and gains the enemy's power and rage. True when knocked.
template <class Enemy, class State>
bool MeetHero(Enemy& e, State stopped, State dead) {
  const PowerAddData& amounts = CurrentPowerAddData();
  const float cost = amounts.hitEnemyPower;
  ObstacleWorld::PlayVibro("medium");
  if (!PassesPowerCheck(ObstacleWorld::CurrentPower(), cost, ObstacleWorld::IsRageActive())) {
    e.SetCurrentState(stopped);
    e.PlayAnimationState(AnimatorState::Idle);
    e.PlayAnimationState(AnimatorState::AttackRH1);
    ObstacleWorld::PlaySound("PM_Punch", true, true);
    EnemyWorld::TraceEnemy(e.type, "beat hero");
    ObstacleWorld::LevelFailed(FailState::NoPower, true, true);
    return false;
  }
  ObstacleWorld::PlaySound("PM_Punch", true, true);
  const float progress = EnemyWorld::PowerProgress();
  e.SetCurrentState(dead);
  const float localX = e.moveRoot ? e.moveRoot->GetTransform().LocalPosition().x : 0.f;
  ObstacleWorld::PlayAnimationState(localX < ObstacleWorld::PlayerOffset().x ? "AttackLH2" : "AttackRH3");
  Knock(e, (-e.transform()->Forward() * 50.f + glm::vec3(0.f, 2.5f, 0.f)) * glm::mix(e.pushMpMin, e.pushMpMax, progress));
  EnemyWorld::TraceEnemy(e.type, "knocked", "hero");
  ObstacleWorld::AddPower(cost);
  ObstacleWorld::AddRage(amounts.rageEnemy);
  ObstacleWorld::ShowPerfectText("EnemyHit");
  EnemyWorld::AddKills(1);
  return true;
}

// A thrown body knocks it down whatever the power.
template <class Enemy, class State>
void HitByBody(Enemy& e, State dead) {
  e.SetCurrentState(dead);
  Knock(e, -e.transform()->Forward() * 50.f + glm::vec3(0.f, 1.5f, 0.f));
  ObstacleWorld::PlaySound("PM_Punch", true, true);
  EnemyWorld::TraceEnemy(e.type, "knocked", "body");
}

}  // namespace game::road_enemy
