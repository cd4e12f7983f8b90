/*
 * Settles what happens when a road enemy meets the hero or a flying body, and takes the enemy off
 * the track. MeetHero weighs the hero's power against the enemy's cost and either fails the level
 * or throws the enemy; InteractWithEnemyBody throws it with no such check. Both throws call
 * EnterDead, supplied by the derived class, and then Knock on the ragdolls cached in body_.
 * Deletion follows a track refresh or CheckVisibleForDelete, which the derived class has to call
 * itself.
 */
#include "game/obstacles/enemies/road_enemy.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/obstacles/debris_bursts.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_trace.h"
#include "game/obstacles/power_add_data.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

namespace game {

const std::vector<RagdollHelper*>& RoadEnemy::RagDolls() { return body_.RagDolls(*gameObject()); }

const std::vector<engine::MeshRenderer*>& RoadEnemy::Renderers() { return body_.Renderers(*gameObject()); }

glm::vec3 RoadEnemy::MaxVelocityVector() const {
  // RagDolls() caches; the bones are found the same way when nothing asked before.
  auto* self = const_cast<RoadEnemy*>(this);
  return EnemyWorld::MaxBoneVelocity(self->RagDolls(), *transform());
}

float RoadEnemy::MaxVelocity() const { return glm::length(MaxVelocityVector()); }

void RoadEnemy::OnEnable() {
  refreshSub_ = LevelManager::OnGeneratorRefresh.Subscribe(this, &RoadEnemy::OnGeneratorRefresh);
  // Looked up while the road is laid, so the first knock or visibility check in play finds them.
  RagDolls();
  Renderers();
}

void RoadEnemy::OnDisable() { refreshSub_.Reset(); }

void RoadEnemy::PlayAnimationState(AnimatorState nextState, std::function<void()> endAction) {
  EnemyWorld::PlayAnimationState(animator, nextState, std::move(endAction));
}

void RoadEnemy::OnGeneratorRefresh() { DeleteEnemy(); }

// Meant to be polled once the enemy is down, as the crab does from Update in its Dead state; the
// body stays until none of its renderers is seen.
void RoadEnemy::CheckVisibleForDelete() {
  if (!EnemyWorld::AnyRendererSeen(Renderers())) DeleteEnemy();
}

void RoadEnemy::DeleteEnemy() { engine::Destroy(gameObject()); }

void RoadEnemy::Knock(const glm::vec3& impulse) {
  if (animator) animator->SetEnabled(false);
  if (flyingTrigger) flyingTrigger->SetActive(true);
  EnemyWorld::ThrowRagdolls(RagDolls(), impulse);
}

bool RoadEnemy::MeetHero() {
  const PowerAddData& amounts = CurrentPowerAddData();
  const float cost = amounts.hitEnemyPower;
  RunContext* run = RunContext::Current();
  LevelData* level = run ? run->Level() : nullptr;
  PlayerController* hero = run ? run->player : nullptr;
  SoundManager* sound = run ? run->sound : nullptr;
  if (run) VibroController::PlayVibro(engine::HapticPattern::MediumImpact);
  // A missing level counts as zero power and a missing hero as no rage.
  if (!PassesPowerCheck(level ? level->CurrentPower : 0.f, cost, hero && hero->IsRageActive())) {
    EnterStopped();
    PlayAnimationState(AnimatorState::Idle);
    PlayAnimationState(AnimatorState::AttackRH1);
    if (sound) sound->PlaySound("PM_Punch", true, true);
    EnemyWorld::TraceEnemy(type, "beat hero");
    FailLevel(FailState::NoPower, true, true);
    return false;
  }
  if (sound) sound->PlaySound("PM_Punch", true, true);
  if (DebrisPool* pool = CurrentDebris(); pool && hero) {
    const glm::vec3 at = hero->InteractPosition() + glm::vec3(0.f, 0.6f, 0.f);
    TraceDebris(Name(type), "chips", ChipBurst(*pool, at, hero->PlayerPos().y, hero->PlayerForward(), hitColor, 8, 4.f));
  }
  // Read before AddPowerTraced, so the power gained from this hit does not add to its own push.
  const float progress = EnemyWorld::PowerProgress();
  EnterDead();
  const float localX = moveRoot ? moveRoot->GetTransform().LocalPosition().x : 0.f;
  const float heroX = hero ? hero->GetPlayerOffset().x : 0.f;
  // An enemy at x -2 with the hero at 0 gets AttackLH2; equal positions get AttackRH3.
  if (hero) hero->PlayAnimationState(localX < heroX ? AnimatorState::AttackLH2 : AnimatorState::AttackRH3);
  // Minus Forward points away from the hero, whom the enemy was turned to face. With pushMpMin 1,
  // pushMpMax 3 and progress 0.5 the factor is 2: 100 down the road and 5 up.
  Knock((-transform()->Forward() * 50.f + glm::vec3(0.f, 2.5f, 0.f)) * glm::mix(pushMpMin, pushMpMax, progress));
  EnemyWorld::TraceEnemy(type, "knocked", "hero");
  if (level) {
    AddPowerTraced(*level, cost);
    AddRageTraced(*level, amounts.rageEnemy);
  }
  if (hero) hero->ShowPerfectText(PerfectTextType::EnemyHit);
  EnemyWorld::AddKills(1);
  return true;
}

// Shares the interacted flag with the meeting with the hero, so whichever comes first settles it.
// The push ignores pushMpMin and pushMpMax, and no power, rage or kill is credited.
void RoadEnemy::InteractWithEnemyBody(const glm::vec3& /*pos*/, float /*maxVelocity*/) {
  if (interacted) return;
  interacted = true;
  EnterDead();
  Knock(-transform()->Forward() * 50.f + glm::vec3(0.f, 1.5f, 0.f));
  if (RunContext* run = RunContext::Current(); run && run->sound) run->sound->PlaySound("PM_Punch", true, true);
  EnemyWorld::TraceEnemy(type, "knocked", "body");
}

}  // namespace game
