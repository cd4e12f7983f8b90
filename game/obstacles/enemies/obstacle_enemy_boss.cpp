/*
 * The boss reacts to two static events of the bout. Each progress change plays a random recoil and
 * returns him to his guard, and Complete switches the animator off and throws his ragdoll.
 * OnCreateObstacle prepares both the state table and the recoil clips, turns him to the hero and
 * applies his size once, since nothing here changes it later.
 */
#include "game/obstacles/enemies/obstacle_enemy_boss.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/player_body_scaler.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/character/ragdoll_helper.h"
#include "game/obstacles/enemies/enemy_common.h"

namespace game {

void ObstacleEnemyBoss::OnEnable() {
  progressSub_ = BossGame::OnBossProgressChanged.Subscribe(this, &ObstacleEnemyBoss::OnBossProgressChanged);
  stateSub_ = BossGame::OnBossStateChanged.Subscribe(this, &ObstacleEnemyBoss::OnBossStateChanged);
}

// The events are static and outlive the boss, so both subscriptions end with his enabled time.
void ObstacleEnemyBoss::OnDisable() {
  progressSub_.Reset();
  stateSub_.Reset();
}

void ObstacleEnemyBoss::OnCreateObstacle() {
  EnemyWorld::PrepareAnimationStates(animator);
  // The recoils restart from their first frame on every punch.
  if (RunContext* run = RunContext::Current(); run && run->player && animator)
    for (const engine::ClipPtr& clip : run->player->EnemyHitClips())
      if (clip) animator->Prepare(clip, 0, engine::FadeMode::FromStart);
  EnemyWorld::FaceOncomingHero(*transform());
  PlayAnimationState(AnimatorState::BattleStance);
  if (animator) animator->SetLayerMask(1, _actionMask);
  selectedSize = 1.f;
  ApplySize();
}

// At size 1 the blend weights are 100 and the root scale equals scaleMax: 1.5 + 0.7 * 1 = 2.2 with
// the defaults.
void ObstacleEnemyBoss::ApplySize() {
  for (PlayerBodyScaler* scaler : bodyScalers)
    if (scaler) scaler->ChangeScales(selectedSize);
  for (engine::MeshRenderer* r : _blendRenderers) {
    if (!r) continue;
    for (int i = 0; i < r->BlendShapeCount(); ++i) r->SetBlendShapeWeight(i, selectedSize * 100.f);
  }
  if (scaleRoot) scaleRoot->GetTransform().SetLocalScale(glm::vec3(scaleMin + (scaleMax - scaleMin) * selectedSize));
}

// The progress value is ignored; the event itself is the sign of a punch.
void ObstacleEnemyBoss::OnBossProgressChanged(float /*progress*/) {
  RunContext* run = RunContext::Current();
  PlayerController* pc = run ? run->player : nullptr;
  if (!animator || !pc) return;
  const auto& clips = pc->EnemyHitClips();
  if (clips.empty()) {
    engine::Log::Warning(fmt::format("ObstacleEnemyBoss '{}': PlayerController has no _enemyHitClips; the boss "
                                     "does not shake. Fill them in the scene.",
                                     gameObject()->Name()));
    return;
  }
  const engine::ClipPtr& clip = clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
  // An empty entry in the table means this punch shows no recoil and isn't traced.
  if (!clip) return;
  // Back on guard after the recoil, unless another punch lands first.
  engine::ObjectRef<ObstacleEnemyBoss> self(this);
  // The callback runs later, when the boss may already be destroyed, so it holds an ObjectRef and
  // checks it instead of capturing this.
  animator->CrossFadeWholeBody(clip, kHitFade, engine::FadeMode::FromStart, [self] {
    if (auto* boss = self.Get()) boss->PlayAnimationState(AnimatorState::BattleStance);
  });
  if (engine::Trace::Enabled()) engine::Trace::Emit("boss_hit", {{"clip", clip->name}});
}

void ObstacleEnemyBoss::OnBossStateChanged(BossGameState state) {
  if (state != BossGameState::Complete) return;
  // The animator goes off first, so it doesn't keep posing the bones against the throw.
  if (animator) animator->SetEnabled(false);
  // Mostly backwards with a little lift along the world's up axis: facing (0, 0, 1), each bone
  // gets (0, 3, -50).
  const glm::vec3 impulse = -transform()->Forward() * kFlyBack + glm::vec3(0.f, kFlyUp, 0.f);
  EnemyWorld::ThrowRagdolls(ragdolls, impulse);
  EnemyWorld::TraceEnemy(type, "knocked", "boss bout");
}

void ObstacleEnemyBoss::PlayAnimationState(AnimatorState nextState, std::function<void()> endAction) {
  EnemyWorld::PlayAnimationState(animator, nextState, std::move(endAction));
}

}  // namespace game
