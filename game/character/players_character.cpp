#include "game/character/players_character.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/transform.h"
#include "engine/track/track_follower.h"
#include "engine/tween/tween.h"
#include "game/character/animation_event_trigger.h"
#include "game/character/character_outfit.h"
#include "game/character/hero_links.h"
#include "game/character/muscle_ik_puppet.h"
#include "game/character/player_body_scaler.h"
#include "game/character/player_controller.h"
#include "game/character/ragdoll_helper.h"
#include "game/character/trigger_hooks.h"

namespace game {

using engine::GameObject;
using State = PlayersCharacter::PlayerState;
using Level = HeroLinks::LevelState;
using Finale = HeroLinks::Finale;

const char* Name(PlayersCharacter::PlayerState state) {
  switch (state) {
    case State::None:
      return "None";
    case State::Following:
      return "Following";
    case State::HitObstacle:
      return "HitObstacle";
    case State::Death:
      return "Death";
    case State::FinalDance:
      return "FinalDance";
    case State::FinishLine:
      return "FinishLine";
    case State::ArmWrestlingTable:
      return "ArmWrestlingTable";
    case State::FinalFlex:
      return "FinalFlex";
    case State::ArmWrestlingLoose:
      return "ArmWrestlingLoose";
    case State::BonusStart:
      return "BonusStart";
    case State::BossStart:
      return "BossStart";
  }
  return "None";
}

namespace {

std::string LevelName() { return "L_" + std::to_string(HeroLinks::Get().StoredPlayerLevel()); }

bool FinaleMovesHero(Finale f) { return f == Finale::Bonus || f == Finale::Armwrestling || f == Finale::BossFight; }

const std::vector<StateAndClip>* HeroTable() {
  PlayerController* pc = PlayerController::Instance();
  return pc ? &pc->_playerStates : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void PlayersCharacter::Awake() {
  GameObject* root = gameObject();
  root->GetComponentsInChildren<RagdollHelper>(ragdolls_, true);
  root->GetComponentsInChildren<PlayerBodyScaler>(scalers_, true);
  root->GetComponentsInChildren<AnimationEventTrigger>(footEvents_, true);
  outfit_ = root->GetComponentInChildren<CharacterOutfit>(true);
  if (!worldRunner) worldRunner = root->GetComponent<engine::TrackFollower>();
}

void PlayersCharacter::OnEnable() {
  powerSub_ = HeroLinks::Get().SubscribePowerProgress([this](float amount) { OnPowerProgressChanged(amount); });
  if (animator) animator->SetLayerMask(1, _actionMask);
  PlayAnimationState(AnimatorState::BeforeStart);
}

void PlayersCharacter::OnDisable() { powerSub_.Reset(); }

void PlayersCharacter::OnCreateCharacter() {
  HeroLinks& links = HeroLinks::Get();
  OnCharacterScale();
  prevProgress = links.IsBonusLevel() ? 1.f : 0.3f;
  ApplyMuscleProgress(prevProgress);
  OnPowerProgressChanged(links.PowerProgress());
  if (puppet) puppet->SetEnabled(false);
  if (outfit_) outfit_->CheckOutfit();
}

// ---------------------------------------------------------------- steering

void PlayersCharacter::TranslateAB(glm::vec2 m) {
  if (currentPlayerState == State::None) {
    OnFirstSwipe.Raise();
    return;
  }
  const HeroLinks::Tuning& cfg = HeroLinks::Get().Config();
  TranslateWorld(glm::vec3(cfg.MoveLeftRightValue * m.x, cfg.MoveLeftRightValue * m.y, 0.f));

  const float dt = engine::Time::DeltaTime();
  float target = 0.f;
  float rate = dt * rotateToZeroSpeed;
  if (m.x < -0.1f && currentPlayerState == State::Following) {
    target = std::clamp(nextYRotate - rotateSpeed, -maxRotateOffset, maxRotateOffset);
    rate = dt * rotateDelta;
  } else if (m.x > 0.1f && currentPlayerState == State::Following) {
    target = std::clamp(nextYRotate + rotateSpeed, -maxRotateOffset, maxRotateOffset);
    rate = dt * rotateDelta;
  }
  nextYRotate += (target - nextYRotate) * std::clamp(rate, 0.f, 1.f);
}

void PlayersCharacter::TranslateWorld(glm::vec3 v) {
  const HeroLinks::Tuning& cfg = HeroLinks::Get().Config();
  if (cfg.MoveScaleByTime == 1) v *= engine::Time::DeltaTime();
  remainingDelta += v * cfg.MoveMultiplier;
}

void PlayersCharacter::Update() {
  const HeroLinks& links = HeroLinks::Get();
  const float dt = engine::Time::DeltaTime();
  const float damping = links.Config().MoveDamping;
  const float f = damping < 0.f ? 1.f : 1.f - std::exp(-damping * dt);

  if (engine::Input::TouchCount() == 0 || currentPlayerState == State::None)
    nextYRotate += (0.f - nextYRotate) * std::clamp(dt * rotateToZeroSpeed, 0.f, 1.f);
  if (rotateRoot)
    rotateRoot->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(nextYRotate), glm::vec3(0.f, 1.f, 0.f)));

  if (currentPlayerState == State::Following || !FinaleMovesHero(links.FinishType())) {
    const glm::vec3 r = remainingDelta * (1.f - f);
    NextXVector += remainingDelta - r;
    // The clamp is not fed back: steering past the edge is lost, not stored.
    NextXVector.x = std::clamp(NextXVector.x, minMaxX.x, minMaxX.y);
    if (worldRunner) worldRunner->motion.offset.x = NextXVector.x;
    remainingDelta = r;
  }
}

void PlayersCharacter::FixedUpdate() {
  if (!scaleRoot) return;
  engine::Transform& t = scaleRoot->GetTransform();
  const glm::vec3 p = t.LocalPosition();
  if (p.x != 0.f || p.z != 0.f) t.SetLocalPosition(glm::vec3(0.f, p.y, 0.f));
}

glm::vec2 PlayersCharacter::GetPlayerOffset() const {
  return worldRunner ? worldRunner->motion.offset : glm::vec2(0.f);
}

// ---------------------------------------------------------------- speeds

float PlayersCharacter::FollowSpeed() const { return worldRunner ? worldRunner->followSpeed : 0.f; }

void PlayersCharacter::SetFollowSpeed(float speed) {
  if (worldRunner) worldRunner->followSpeed = speed;
  HeroLinks::Get().UpdateFollowerSpeed(speed);
}

float PlayersCharacter::CalculateFinishWallsSpeed() const {
  const HeroLinks& links = HeroLinks::Get();
  const HeroLinks::Tuning& cfg = links.Config();
  const float left = static_cast<float>(links.MaxWallLeft());
  const int hit = links.MaxWallHit();
  // No reach at all (maxWallHit 0) reads the curve at its start instead of dividing by zero.
  const float ratio = hit != 0 ? left / static_cast<float>(hit) : 0.f;
  const PlayerController* pc = PlayerController::Instance();
  const float shape = pc ? pc->finishCurve.Evaluate(ratio) : 1.f;
  return std::clamp(cfg.finishWallSpeed / 5.f * left, cfg.finishWallSpeed, cfg.maxFinihsWallSpeed) * shape;
}

float PlayersCharacter::PlayerFinishLineSpeed() const {
  switch (HeroLinks::Get().FinishType()) {
    case Finale::Armwrestling:
    case Finale::Bonus:
      return 10.f;
    case Finale::BossFight:
      return 30.f;
    case Finale::Walls:
      break;
  }
  return CalculateFinishWallsSpeed();
}

void PlayersCharacter::UpdateFinishWallSpeed() { SetFollowSpeed(CalculateFinishWallsSpeed()); }

void PlayersCharacter::OnPowerProgressChanged(float amount) {
  HeroLinks& links = HeroLinks::Get();
  const HeroLinks::Tuning& cfg = links.Config();
  progress = amount;
  const Level level = links.CurrentLevelState();
  if (level == Level::FinishLine) {
    SetFollowSpeed(PlayerFinishLineSpeed());
  } else if (!isPowerProgressLocked_) {
    const float speed = isRageActive
                            ? cfg.playerRageSpeed
                            : std::clamp(cfg.playerMinSpeed + (cfg.playerMaxSpeed - cfg.playerMinSpeed) * amount,
                                         cfg.playerMinSpeed, cfg.playerMaxSpeed);
    SetFollowSpeed(speed);
  } else {
    links.UpdateFollowerSpeed(FollowSpeed());
  }

  StopRoutine(growRoutine_);
  const bool grows = (level != Level::FinishLine && level != Level::Finished) ||
                     (level == Level::FinishLine && links.FinishType() == Finale::Armwrestling);
  if (grows) growRoutine_ = StartRoutine(NewScales(amount));

  if (!isRageActive && animator) {
    if (const auto* table = HeroTable())
      if (const StateAndClip* run = FindStateRow(*table, AnimatorState::Run); run && run->_clip)
        if (engine::AnimationState* s = animator->FindState(*run->_clip))
          s->SetSpeed(run->speedMin + (run->speedMax - run->speedMin) * progress);
  }
}

// ---------------------------------------------------------------- treadmill, jump, gravity

void PlayersCharacter::Slow(float slowSpeed, bool turnOn) {
  StopRoutine(slowRoutine_);
  isPowerProgressLocked_ = turnOn;
  if (!turnOn) {
    OnPowerProgressChanged(HeroLinks::Get().PowerProgress());
    return;
  }
  slowRoutine_ = StartRoutine(SlowRoutine());
  SetFollowSpeed(slowSpeed);
}

engine::Routine PlayersCharacter::SlowRoutine() {
  while (true) {
    HeroLinks::Get().AddPower(HeroLinks::Get().TreadmillPower());
    co_await engine::Seconds(0.25f);
  }
}

void PlayersCharacter::Jump(engine::Curve jumpCurve, float jumpTime, float jumpSpeed) {
  StopRoutine(jumpRoutine_);
  SetIsGravityOn(false);
  jumpRoutine_ = StartRoutine(JumpRoutine(std::move(jumpCurve), jumpTime, jumpSpeed));
}

engine::Routine PlayersCharacter::JumpRoutine(engine::Curve jumpCurve, float jumpTime, float jumpSpeed) {
  HeroLinks& links = HeroLinks::Get();
  float t = 0.f;
  isPowerProgressLocked_ = true;
  SetFollowSpeed(jumpSpeed);
  PlayAnimationState(AnimatorState::Jump);
  links.PlaySound("PM_Jumper", true, false);
  links.TransitCamera(HeroLinks::CameraView::Jumping);
  bool pastHalf = false;
  while (t < jumpTime) {
    t += engine::Time::DeltaTime();
    co_await engine::NextFrame();
    const float k = jumpTime > 0.f ? t / jumpTime : 1.f;
    if (worldRunner) worldRunner->motion.offset.y = jumpCurve.Evaluate(k);
    if (!pastHalf && k > 0.5f) {
      pastHalf = true;
      HeroLinks::Get().TransitCamera(HeroLinks::CameraView::StartPos);
    }
  }
  co_await engine::NextFrame();
  isPowerProgressLocked_ = false;
  OnPowerProgressChanged(HeroLinks::Get().PowerProgress());
  HeroLinks::Get().PlaySound("PM_Landing", true, false);
  PlayAnimationState(AnimatorState::JumpLand, [this]() { PlayAnimationState(AnimatorState::Run); });
  if (worldRunner) worldRunner->motion.offset.y = 0.f;
  if (rotateRoot) {
    engine::Transform& rt = rotateRoot->GetTransform();
    glm::vec3 p = rt.LocalPosition();
    p.y = 0.f;
    rt.SetLocalPosition(p);
  }
}

void PlayersCharacter::SetIsGravityOn(bool on) {
  if (isGravityOn == on) return;
  isGravityOn = on;
  if (capsuleBody) {
    capsuleBody->SetIsKinematic(!on);
    capsuleBody->SetUseGravity(on);
  }
  for (AnimationEventTrigger* feet : footEvents_) feet->SetIsStepsOn(!on);
}

// ---------------------------------------------------------------- growth

void PlayersCharacter::OnCharacterScale() {
  const float s = static_cast<float>(HeroLinks::Get().XUpBody() - 1) * 0.1f + 0.5f;
  transform()->SetLocalScale(glm::vec3(s));
}

engine::Routine PlayersCharacter::NewScales(float toValue) {
  float t = 0.f;
  const float start = prevProgress;
  const float step = toValue - start;
  while (t < HeroLinks::Get().Config().playerScaleTimer) {
    t += engine::Time::DeltaTime();
    co_await engine::NextFrame();
    const float timer = HeroLinks::Get().Config().playerScaleTimer;
    prevProgress = start + step * (timer > 0.f ? t / timer : 1.f);
    ApplyMuscleProgress(prevProgress);
  }
}

void PlayersCharacter::ApplyMuscleProgress(float p) {
  const HeroLinks::Tuning& cfg = HeroLinks::Get().Config();
  if (scaleRoot)
    scaleRoot->GetTransform().SetLocalScale(
        glm::vec3(cfg.playerScaleMin + (cfg.playerScaleMax - cfg.playerScaleMin) * p));
  for (engine::MeshRenderer* r : _blendRenderers) {
    if (!r) continue;
    for (int i = 0; i < r->BlendShapeCount(); ++i) r->SetBlendShapeWeight(i, p * 100.f);
  }
  for (PlayerBodyScaler* s : scalers_) s->ChangeScales(p);
}

// ---------------------------------------------------------------- animation, tools, trail

StatePlayRules PlayersCharacter::HeroRules() const {
  StatePlayRules rules;
  const bool heels = useHeels;
  rules.clip = [heels](const StateAndClip& row) { return heels && row._heelsClip ? row._heelsClip : row._clip; };
  const float p = progress;
  rules.speed = [p](const StateAndClip& row) { return row.speedMin + p * (row.speedMax - row.speedMin); };
  return rules;
}

void PlayersCharacter::PlayAnimationState(AnimatorState next, std::function<void()> endAction) {
  if (isRageActive && next != AnimatorState::RageCyclone) return;
  const auto* table = HeroTable();
  if (!animator || !table) return;
  PlayStateAndClip(*animator, *table, next, HeroRules(), std::move(endAction));
}

void PlayersCharacter::PlayFinishPush(engine::Component* wall) {
  PlayerController* pc = PlayerController::Instance();
  if (pc && !pc->_playerFinishStates.empty()) {
    const int i = engine::Random::Range(0, static_cast<int>(pc->_playerFinishStates.size()));
    PlayAnimationState(pc->_playerFinishStates[static_cast<std::size_t>(i)]);
  }
  lastFinishWall_ = wall;
}

void PlayersCharacter::GenerateToolByType(int toolType) {
  CleanTool();
  const engine::Prefab* tpl = HeroLinks::Get().GetToolByType(toolType);
  // Floor buttons are pressed, not carried: their catalog entry has nothing to put in the hand.
  if (!tpl || !tpl->Valid()) return;
  generatedTool_ = engine::Instantiate(*tpl, toolSocket ? toolSocket : gameObject());
}

void PlayersCharacter::CleanTool() {
  GameObject* tool = generatedTool_.Get();
  if (!tool) return;
  engine::Tween::KillTweens(&tool->GetTransform());
  engine::Tween::KillTweens(tool);
  engine::Destroy(tool);
  generatedTool_.Reset();
}

void PlayersCharacter::EnableTrail(bool enable) {
  if (trailRoot) trailRoot->SetActive(enable);
}

// ---------------------------------------------------------------- rage

void PlayersCharacter::SetIsRageActive(bool v) {
  if (isRageActive == v) return;
  HeroLinks& links = HeroLinks::Get();
  isRageActive = v;
  if (rageFxRoot) rageFxRoot->SetActive(v);
  if (mainCollider) mainCollider->SetRadius(v ? 1.f : 0.5f);
  StopRoutine(rageRoutine_);
  links.StartRush(v);
  engine::Trace::Emit("hero_rage", {{"on", v}});
  if (v) {
    links.UpdateSpeedFX(true);
    links.AddMissionProgress(HeroLinks::Mission::FillRush, 1);
    PlayAnimationState(AnimatorState::RageCyclone);
    rageRoutine_ = StartRoutine(RageRoutine());
    if (PlayerController* pc = PlayerController::Instance()) pc->ShowPerfectText(PerfectTextType::RushOn);
  } else {
    links.UpdateSpeedFX(false);
    PlayAnimationState(AnimatorState::Run);
  }
  OnPowerProgressChanged(links.PowerProgress());
  OnRageActivated.Raise(v);
}

engine::Routine PlayersCharacter::RageRoutine() {
  const float total = HeroLinks::Get().RageTimer();
  float t = 0.f;
  do {
    t += engine::Time::DeltaTime();
    co_await engine::NextFrame();
    HeroLinks::Get().SetRageValue(std::max(0.f, total > 0.f ? 1.f - t / total : 0.f));
  } while (t < total);
  co_await engine::NextFrame();
  SetIsRageActive(false);
}

// ---------------------------------------------------------------- states

void PlayersCharacter::SetCurrentPlayerState(PlayerState next) {
  if (currentPlayerState == next) return;
  currentPlayerState = next;
  engine::Trace::Emit("hero_state", {{"state", Name(next)}});
  EnterState(next);
}

void PlayersCharacter::LevelFailed(bool instantRagdoll, bool withRagdollForce) {
  HeroLinks::Get().ReportLevelFinish(LevelName(), "");
  instantRagdollDeath = instantRagdoll;
  ragdollForceForward = withRagdollForce;
  engine::Trace::Emit("hero_failed", {{"reason", HeroLinks::Get().FailReason()},
                                      {"instantRagdoll", instantRagdoll},
                                      {"ragdollForce", withRagdollForce}});
  SetCurrentPlayerState(State::Death);
}

void PlayersCharacter::LevelFinished() {
  HeroLinks& links = HeroLinks::Get();
  links.ReportLevelFinish(LevelName(), "");
  switch (links.FinishType()) {
    case Finale::Walls:
      SetCurrentPlayerState(State::FinalDance);
      break;
    case Finale::Armwrestling:
      links.AddMissionProgress(HeroLinks::Mission::WinArmwrestling, 1);
      SetCurrentPlayerState(State::FinalFlex);
      break;
    case Finale::Bonus:
    case Finale::BossFight:
      SetCurrentPlayerState(State::FinalFlex);
      break;
  }
  if (engine::Component* wall = lastFinishWall_.Get())
    if (auto* hook = dynamic_cast<FinishWallHook*>(wall)) hook->OnLastWallHit();
}

void PlayersCharacter::FaceMainCamera() {
  glm::vec3 cam;
  if (!HeroLinks::Get().MainCameraPosition(cam)) return;
  engine::Transform* t = transform();
  glm::vec3 to = cam - t->Position();
  to.y = 0.f;
  if (glm::dot(to, to) < 1e-8f) return;
  t->LookAt(t->Position() + to);
}

void PlayersCharacter::DeathRagdoll() {
  if (animator) animator->SetEnabled(false);
  SetIsRageActive(false);
  const glm::vec3 facing = transform()->Forward();
  const glm::vec3 impulse = ragdollForceForward ? -facing * 15.f : facing * 15.f + glm::vec3(0.f, 5.f, 0.f);
  for (RagdollHelper* bone : ragdolls_) {
    // A body driven by the clips has to go limp before a push can move it.
    bone->SetLimp(true);
    if (engine::Rigidbody* body = bone->CachedBody()) body->AddForce(impulse, engine::ForceMode::Impulse);
  }
}

void PlayersCharacter::EnterState(PlayerState state) {
  HeroLinks& links = HeroLinks::Get();
  engine::ObjectRef<PlayersCharacter> self(this);
  switch (state) {
    case State::None:
      links.StopFollower();
      if (worldRunner) worldRunner->follow = false;
      PlayAnimationState(AnimatorState::Idle);
      break;

    case State::Following:
      links.ChangeLevelState(Level::Started);
      links.TransitCamera(HeroLinks::CameraView::StartPos);
      links.UpdateFollower(FollowSpeed(), transform());
      if (worldRunner) worldRunner->follow = true;
      nextYRotate = 0.f;
      links.TrackLevelStarted(links.StoredPlayerLevel());
      PlayAnimationState(AnimatorState::Run);
      break;

    case State::HitObstacle:
      break;

    case State::Death:
      if (instantRagdollDeath) {
        DeathRagdoll();
      } else {
        deathInvoke_ = Invoke(0.15f, [self]() {
          PlayersCharacter* hero = self.Get();
          if (!hero) return;
          engine::Tween::KillTweens(hero);
          engine::Tween::KillTweens(hero->transform());
          hero->DeathRagdoll();
        });
      }
      if (worldRunner) worldRunner->follow = false;
      links.StopFollower();
      CleanTool();
      OnPlayerDead.Raise();
      links.ShowScreen(HeroLinks::Screen::Failed);
      break;

    case State::FinishLine: {
      if (isRageActive) SetIsRageActive(false);
      const Finale finale = links.FinishType();
      auto offsetGetter = [self]() { return self ? self->GetPlayerOffset() : glm::vec2(0.f); };
      auto offsetSetter = [self](glm::vec2 v) {
        if (self && self->worldRunner) self->worldRunner->motion.offset = v;
      };
      switch (finale) {
        case Finale::Walls:
          if (PlayerController* pc = PlayerController::Instance()) pc->EnableTrail(true);
          break;
        case Finale::Armwrestling:
          links.StartWrestling(true);
          PlayAnimationState(AnimatorState::Walk);
          engine::Tween::Vector2(offsetGetter, offsetSetter, glm::vec2(0.f, GetPlayerOffset().y), 2.f).SetTarget(this);
          engine::Tween::Scale(transform(), 1.f, 2.f);
          break;
        case Finale::Bonus:
          PlayAnimationState(AnimatorState::Walk);
          engine::Tween::Vector2(offsetGetter, offsetSetter, glm::vec2(0.f, GetPlayerOffset().y), 2.f).SetTarget(this);
          break;
        case Finale::BossFight:
          PlayAnimationState(AnimatorState::JumpOneLayer);
          engine::Tween::Vector2(offsetGetter, offsetSetter, glm::vec2(0.f, 2.f), 2.f).SetTarget(this);
          break;
      }
      OnPowerProgressChanged(links.PowerProgress());
      links.UpdateFollowerSpeed(FollowSpeed());
      break;
    }

    case State::ArmWrestlingTable: {
      PlayerController* pc = PlayerController::Instance();
      const ArmwrestlingSizeConfig* step = pc ? pc->GetWrestlingState() : nullptr;
      const auto* table = HeroTable();
      const StateAndClip* row = step && table ? FindStateRow(*table, step->animState) : nullptr;
      if (step && !row) engine::Log::Error("No data for state - " + Name(step->animState));
      if (row && animator) {
        if (engine::AnimationState* s =
                animator->CrossFadeWholeBody(row->_clip, row->fadeDuration, engine::FadeMode::FixedSpeed)) {
          s->SetNormalizedTime(0.5f);
          s->SetSpeed(row->speedMin);
        }
      }
      if (pc && constraintsAnimator) {
        if (engine::ClipPtr clip = pc->GetWrestlingConstraintsClip()) {
          ikState_ = constraintsAnimator->Play(clip, 0);
          if (ikState_) {
            // Paused: the contest moves the hands through normalized time, not the clock.
            constraintsAnimator->SetSpeed(0.f);
            ikState_->SetNormalizedTime(0.5f);
            ikState_->SetSpeed(1.f);
          }
        }
      }
      break;
    }

    case State::ArmWrestlingLoose: {
      if (worldRunner) worldRunner->follow = false;
      links.StopFollower();
      if (puppet) puppet->SetEnabled(false);
      if (animator) animator->SetEnabled(false);
      const glm::vec3 push = -transform()->Forward() * 10.f;
      for (RagdollHelper* bone : ragdolls_) {
        bone->SetLimp(true);
        if (engine::Rigidbody* body = bone->CachedBody()) body->AddForce(push, engine::ForceMode::Impulse);
      }
      links.TransitCamera(HeroLinks::CameraView::ArmwrestlingLooser);
      links.ShowScreen(HeroLinks::Screen::ArmwrestlingRevive);
      break;
    }

    case State::BonusStart:
      PlayAnimationState(AnimatorState::BattleStance);
      break;

    case State::BossStart:
      PlayAnimationState(AnimatorState::BattleStanceOneLayer);
      break;

    case State::FinalDance: {
      links.PlaySound("PM_Music", true, true);
      links.StopFollower();
      if (worldRunner) {
        worldRunner->follow = false;
        worldRunner->followSpeed = 0.f;
      }
      OnPowerProgressChanged(links.PowerProgress());
      EnableTrail(false);
      if (PlayerController* pc = PlayerController::Instance(); pc && !pc->_playerFinishDances.empty()) {
        const int i = engine::Random::Range(0, static_cast<int>(pc->_playerFinishDances.size()));
        PlayAnimationState(pc->_playerFinishDances[static_cast<std::size_t>(i)]);
      }
      const auto view = links.FinishType() == Finale::Armwrestling ? HeroLinks::CameraView::FinishArmwrestling
                                                                   : HeroLinks::CameraView::FinishWalls;
      links.TransitCamera(view, [self]() {
        if (self) self->FaceMainCamera();
      });
      break;
    }

    case State::FinalFlex: {
      links.PlaySound("PM_Music", true, true);
      links.StopFollower();
      if (worldRunner) worldRunner->follow = false;
      EnableTrail(false);
      PlayAnimationState(AnimatorState::FinalFlex);
      HeroLinks::CameraView view = HeroLinks::CameraView::FinishWalls;
      switch (links.FinishType()) {
        case Finale::Walls:
          view = HeroLinks::CameraView::FinishWalls;
          break;
        case Finale::Armwrestling:
          view = HeroLinks::CameraView::FinishArmwrestling;
          break;
        case Finale::Bonus:
          view = HeroLinks::CameraView::FinishBonus;
          break;
        case Finale::BossFight:
          view = HeroLinks::CameraView::FinishBoss;
          break;
      }
      links.TransitCamera(view, [self]() {
        if (self) self->FaceMainCamera();
      });
      break;
    }
  }
}

// ---------------------------------------------------------------- finale reactions

void PlayersCharacter::OnWrestlingStarted() {
  if (puppet) puppet->SetEnabled(true);
}

void PlayersCharacter::OnWrestlingWinner() {
  if (puppet) puppet->SetEnabled(false);
  HeroLinks::Get().FinishLevel();
}

void PlayersCharacter::OnWrestlingLooser() {
  engine::Transform* t = transform();
  savedPos_ = t->Position();
  savedRot_ = t->Rotation();
  savedScale_ = t->LocalScale();
  if (puppet) puppet->SetEnabled(false);
  SetCurrentPlayerState(State::ArmWrestlingLoose);
}

void PlayersCharacter::OnWrestlingProgress(float amount) {
  if (ikState_ && constraintsAnimator && constraintsAnimator->CurrentState(0) == ikState_)
    ikState_->SetNormalizedTime(1.f - amount);
}

void PlayersCharacter::OnRevive() {
  HeroLinks& links = HeroLinks::Get();
  links.ShowScreen(HeroLinks::Screen::Armwrestling);
  engine::Transform* t = transform();
  t->SetPosition(savedPos_);
  t->SetRotation(savedRot_);
  t->SetLocalScale(savedScale_);
  if (puppet) puppet->SetEnabled(true);
  if (animator) animator->SetEnabled(true);
  for (RagdollHelper* bone : ragdolls_) bone->SetLimp(false);
  SetCurrentPlayerState(State::ArmWrestlingTable);
  links.TransitCamera(HeroLinks::CameraView::FinishLineArmwrestling);
}

void PlayersCharacter::OnBonusComplete() { HeroLinks::Get().FinishLevel(); }

void PlayersCharacter::OnBossComplete() {
  auto getter = [this]() { return GetPlayerOffset(); };
  engine::ObjectRef<PlayersCharacter> self(this);
  auto setter = [self](glm::vec2 v) {
    if (self && self->worldRunner) self->worldRunner->motion.offset = v;
  };
  engine::Tween::Vector2(getter, setter, glm::vec2(GetPlayerOffset().x, 0.f), 0.15f)
      .SetTarget(this)
      .OnComplete([]() { HeroLinks::Get().FinishLevel(); });
}

}  // namespace game
