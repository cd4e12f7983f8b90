/*
 * The wrestler is driven by four static events: hero power sets his size, bout progress moves his
 * hand, bout state starts or ends his part, and a revive puts him back. OnCreateObstacle leaves
 * him idle with the IK off. SetRightAnim seats him and sets ikState, which progress needs before
 * it can move the hand. Started must come before a revive, since it saves the transform that
 * OnRevive restores.
 */
#include "game/obstacles/enemies/obstacle_enemy_armwrestler.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/muscle_ik_puppet.h"
#include "game/character/player_body_scaler.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/finales/wrestling_game.h"
#include "game/level/level_data.h"
#include "game/ui/screens/armwrestling_revive_screen.h"

namespace game {

namespace {
void TraceWrestler(std::string_view action) { engine::Trace::Emit("wrestler", {{"action", action}}); }
}  // namespace

void ObstacleEnemyArmwrestler::OnEnable() {
  progressSub_ = WrestlingGame::OnProgressChanged.Subscribe(this, &ObstacleEnemyArmwrestler::OnProgressChanged);
  stateSub_ = WrestlingGame::OnWrestlingStateChanged.Subscribe(this, &ObstacleEnemyArmwrestler::OnWrestlingStateChanged);
  powerSub_ = LevelData::OnPowerProgressChanged.Subscribe(this, &ObstacleEnemyArmwrestler::OnPowerProgressChanged);
  reviveSub_ = ArmwrestlingReviveScreen::OnRevive.Subscribe(this, &ObstacleEnemyArmwrestler::OnRevive);
}

// The events outlive this object, so each subscription is dropped here and taken again in
// OnEnable.
void ObstacleEnemyArmwrestler::OnDisable() {
  progressSub_.Reset();
  stateSub_.Reset();
  powerSub_.Reset();
  reviveSub_.Reset();
}

void ObstacleEnemyArmwrestler::OnCreateObstacle() {
  EnemyWorld::PrepareAnimationStates(animator);
  // The IK clips play on a separate player, which the call above doesn't cover, so they are bound
  // here.
  if (RunContext* run = RunContext::Current(); run && run->player && ikAnimator)
    for (const ArmwrestlingConstraintsClip& c : run->player->_armwrestlingConstraints)
      if (c.clip) ikAnimator->Prepare(c.clip, 0, engine::FadeMode::FromStart);
  PlayAnimationState(AnimatorState::Idle);
  if (animator) animator->SetLayerMask(1, _actionMask);
  SetSelectedSize(EnemyWorld::PowerProgress());
  SetIkEnabled(false);
}

const std::vector<PlayerBodyScaler*>& ObstacleEnemyArmwrestler::BodyScalers() {
  if (!scalersFound_) {
    // Marks the search as done even when it finds nothing, so a body without scalers isn't
    // searched on each power change.
    scalersFound_ = true;
    bodyScalers_ = gameObject()->GetComponentsInChildren<PlayerBodyScaler>(true);
  }
  return bodyScalers_;
}

const std::vector<RagdollHelper*>& ObstacleEnemyArmwrestler::RagDolls() { return body_.RagDolls(*gameObject()); }

// One number drives three things. With the default scales, size 0.5 gives blend weights of 50 and
// a root scale of 1.5 + 0.7 * 0.5 = 1.85.
void ObstacleEnemyArmwrestler::SetSelectedSize(float size) {
  selectedSize = size;
  for (PlayerBodyScaler* scaler : BodyScalers()) scaler->ChangeScales(selectedSize);
  for (engine::MeshRenderer* r : _blendRenderers) {
    if (!r) continue;
    for (int i = 0; i < r->BlendShapeCount(); ++i) r->SetBlendShapeWeight(i, selectedSize * 100.f);
  }
  if (scaleRoot) scaleRoot->GetTransform().SetLocalScale(glm::vec3(scaleMin + (scaleMax - scaleMin) * selectedSize));
}

void ObstacleEnemyArmwrestler::OnPowerProgressChanged(float amount) { SetSelectedSize(amount); }

void ObstacleEnemyArmwrestler::OnProgressChanged(float value) {
  // The bout's value is used directly as the clip's position, so 0.5 puts the hand at the middle
  // of the clip. Before SetRightAnim there is no state and the value is dropped.
  if (ikState) ikState->SetNormalizedTime(value);
}

void ObstacleEnemyArmwrestler::SetIkEnabled(bool on) {
  if (puppet) puppet->SetEnabled(on);
}

// Picks the pose from the hero's current size step, then the matching IK clip. Without a hero, a
// step or a table row it returns early and leaves the old pose, ikState and IK setting as they
// were.
void ObstacleEnemyArmwrestler::SetRightAnim() {
  RunContext* run = RunContext::Current();
  PlayerController* pc = run ? run->player : nullptr;
  const ArmwrestlingSizeConfig* step = pc ? pc->GetWrestlingState() : nullptr;
  if (!step) return;
  const StateAndClip* row = FindStateRow(EnemyWorld::EnemiesStates(), step->animState);
  if (!row) {
    engine::Log::Error("ObstacleEnemyArmwrestler: no enemies' animation row for " + Name(step->animState) +
                       "; add it to PlayerController._enemiesStates");
    return;
  }
  currentClipCfg = row;
  if (animator) {
    if (engine::AnimationState* s = animator->CrossFadeWholeBody(row->_clip, row->fadeDuration, engine::FadeMode::FixedSpeed)) {
      // Body and hand both begin at the middle of their clips, which leaves the hand room to move
      // either way.
      s->SetNormalizedTime(0.5f);
      s->SetSpeed(row->speedMin);
    }
  }
  // Cleared first, so that when no constraints clip is found, progress doesn't keep moving the
  // state of an earlier bout.
  ikState = nullptr;
  if (ikAnimator) {
    if (engine::ClipPtr clip = pc->GetWrestlingConstraintsClip()) {
      ikState = ikAnimator->Play(clip, 0);
      if (ikState) {
        // Paused: the bout moves the hand through normalized time, not the clock.
        ikAnimator->SetSpeed(0.f);
        ikState->SetNormalizedTime(0.5f);
        ikState->SetSpeed(1.f);
      }
    }
  }
  SetIkEnabled(true);
  // His size in the world (his look's own size included), to set against the hero's.
  nlohmann::json f = {{"action", "at_table"}};
  if (engine::GameObject* body = animator ? animator->gameObject() : nullptr) {
    const glm::vec3 p = transform()->Position();
    f["scale"] = body->GetTransform().LossyScale().x;
    f["at"] = {p.x, p.y, p.z};
  }
  engine::Trace::Emit("wrestler", std::move(f));
}

// Winner and Looser are told from the hero's side: on Winner this wrestler is thrown, on Looser he
// flexes.
void ObstacleEnemyArmwrestler::OnWrestlingStateChanged(WrestlingGameState state) {
  engine::Transform* t = transform();
  switch (state) {
    case WrestlingGameState::Started:
      SetIkEnabled(true);
      // Looser turns him towards the camera, so the pose at the table has to be saved before the
      // bout can end.
      savedPos_ = t->Position();
      savedRot_ = t->Rotation();
      savedScale_ = t->LocalScale();
      break;
    case WrestlingGameState::Winner: {
      SetIkEnabled(false);
      // Stopped before the throw, so the animation doesn't go on posing bones that physics should
      // now move.
      if (animator) animator->SetEnabled(false);
      // The push is backwards from where he faces: with forward (0, 0, 1) each bone gets (0, 0,
      // -10).
      EnemyWorld::ThrowRagdolls(RagDolls(), -t->Forward() * kThrowForce);
      TraceWrestler("thrown");
      break;
    }
    case WrestlingGameState::Looser:
      // Releases the hand from the table target, so the flex can move the arm.
      SetIkEnabled(false);
      PlayAnimationState(AnimatorState::FinalFlex);
      FaceMainCamera();
      TraceWrestler("flex");
      break;
    default:
      break;
  }
}

void ObstacleEnemyArmwrestler::FaceMainCamera() {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  engine::Transform* t = transform();
  glm::vec3 to = camera->transform()->Position() - t->Position();
  // Dropping the height difference turns him about the vertical only, so he doesn't lean towards a
  // raised camera.
  to.y = 0.f;
  // With the camera almost straight above or below there is no direction to face, so he keeps his
  // rotation. The limit is on the squared length, about 0.0001 units.
  if (glm::dot(to, to) < 1e-8f) return;
  t->LookAt(t->Position() + to);
}

// The transform goes back before SetRightAnim, which traces his position and scale. Position and
// rotation were saved in world space and scale in local space, and each is restored the same way.
void ObstacleEnemyArmwrestler::OnRevive() {
  engine::Transform* t = transform();
  t->SetPosition(savedPos_);
  t->SetRotation(savedRot_);
  t->SetLocalScale(savedScale_);
  SetRightAnim();
}

void ObstacleEnemyArmwrestler::PlayAnimationState(AnimatorState nextState, std::function<void()> endAction) {
  EnemyWorld::PlayAnimationState(animator, nextState, std::move(endAction));
}

}  // namespace game
