/*
 * Runs the hero through a level: steering, speed, muscle growth, tools, rage, jumps and endings.
 * SetCurrentPlayerState is the hub, and a real change of state runs that state's entry step, which
 * directs runner, camera and clips. Drags land in a pending move that Update spends over several
 * frames. Power changes go to OnPowerProgressChanged, which picks the follow speed and restarts
 * the growth; rage, slowing and jumps hold or replace that speed and call it again when they end.
 * Awake gathers the child parts that the later steps use.
 */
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
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/transform.h"
#include "engine/track/track_follower.h"
#include "engine/tween/tween.h"
#include "game/character/animation_event_trigger.h"
#include "game/character/character_outfit.h"
#include "game/character/muscle_ik_puppet.h"
#include "game/character/player_body_scaler.h"
#include "game/character/player_controller.h"
#include "game/character/ragdoll_helper.h"
#include "game/character/trigger_hooks.h"
#include "game/character/visual_punch.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_types.h"
#include "game/obstacles/tools_manager.h"
#include "game/player_data/player_manager.h"
#include "game/progression/mission_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "game/services/sound_manager.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "game/ui/framework/screen_id.h"
#include "game/ui/screens/level_failed_screen.h"

namespace game {

using engine::GameObject;
using State = PlayersCharacter::PlayerState;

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

RunContext* Run() { return RunContext::Current(); }

LevelData* CurrentLevel() {
  RunContext* run = Run();
  return run ? run->Level() : nullptr;
}

GameCameraController* Camera() {
  RunContext* run = Run();
  return run ? run->camera : nullptr;
}

SoundManager* Sound() {
  RunContext* run = Run();
  return run ? run->sound : nullptr;
}

// No record between levels reads as no power at all.
float PowerProgress() {
  const LevelData* d = CurrentLevel();
  return d ? d->PowerProgress() : 0.f;
}

LevelDataState CurrentLevelState() {
  const LevelData* d = CurrentLevel();
  // Without a record the level counts as not started, so OnPowerProgressChanged uses the
  // power-based speed and lets the muscles grow.
  return d ? d->LevelState() : LevelDataState::NotStarted;
}

// A record without a finale (or none at all) ends on the walls.
SequenceName FinishType() {
  const LevelData* d = CurrentLevel();
  return d && d->FinishType != SequenceName::None ? d->FinishType : SequenceName::Walls;
}

void ShowScreen(ScreenId id) {
  RunContext* run = Run();
  if (run && run->screens) run->screens->ShowScreenWithId(id);
}

void AddMissionStep(MissionType type) {
  RunContext* run = Run();
  if (run && run->missions) run->missions->IncreaseMissionValue(type, 1);
}

void FinishLevel() {
  if (LevelData* d = CurrentLevel()) d->FinishLevel();
}

std::string LevelName() { return "L_" + std::to_string(PlayerManager::PlayerLevel()); }

// In these finales tweens place the hero, so Update stops applying the steering once the hero has
// left Following.
bool FinaleMovesHero(SequenceName f) {
  return f == SequenceName::Bonus || f == SequenceName::Armwrestling || f == SequenceName::BossFight;
}

const std::vector<StateAndClip>* HeroTable() {
  PlayerController* pc = PlayerController::Instance();
  return pc ? &pc->_playerStates : nullptr;
}

}  // namespace

// More kinds than a level hands out; beyond it a put-away tool is destroyed as before.
constexpr std::size_t kMaxKeptTools = 8;

// ---------------------------------------------------------------- lifecycle

void PlayersCharacter::Awake() {
  GameObject* root = gameObject();
  // Both places that add to keptTools_ check the same limit, so the vector stays within this
  // reserve and does not reallocate.
  keptTools_.reserve(kMaxKeptTools);
  // Room for a jumper's arc (three keys) and a spare, so the first jump copies into kept storage.
  jumpCurve_ = engine::Curve::FromPoints({{0.f, 0.f}, {0.3f, 0.f}, {0.6f, 0.f}, {1.f, 0.f}});
  root->GetComponentsInChildren<RagdollHelper>(ragdolls_, true);
  root->GetComponentsInChildren<PlayerBodyScaler>(scalers_, true);
  root->GetComponentsInChildren<AnimationEventTrigger>(footEvents_, true);
  outfit_ = root->GetComponentInChildren<CharacterOutfit>(true);
  // A runner set in the scene wins over the one on the root. It can still be null after this,
  // which is why its users check it.
  if (!worldRunner) worldRunner = root->GetComponent<engine::TrackFollower>();
  // Picked-up looks ride on the hero while they pop (a handful at once).
  root->ReserveChildren(root->ChildCount() + 8);
  // The trail first shows at the finish line, in the middle of play.
  if (trailRoot)
    for (engine::ParticleSystem* ps : trailRoot->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->ReserveAhead();
}

void PlayersCharacter::OnEnable() {
  powerSub_ = LevelData::OnPowerProgressChanged.Subscribe([this](float amount) { OnPowerProgressChanged(amount); });
  if (animator) animator->SetLayerMask(1, _actionMask);
  // Clips are prepared before the first one is played, and the layer mask is in place before both.
  PrepareAnimations();
  PlayAnimationState(AnimatorState::BeforeStart);
  WarmTools();
}

// Each tool the level can hand out is made once while the hero is set up and put away, so the
// first pick-up of a kind in play only switches it on.
void PlayersCharacter::WarmTools() {
  RunContext* run = Run();
  if (!run || !run->tools) return;
  GameObject* holder = toolSocket ? toolSocket : gameObject();
  // Can run again without harm: kinds already kept or in the hand are skipped, so a second call
  // adds just what is missing. With ten kinds in the catalog the first eight are made.
  for (const ToolData& data : run->tools->_allTools) {
    if (!data.toolLink.Valid() || keptTools_.size() >= kMaxKeptTools) continue;
    const int type = static_cast<int>(data.type);
    const bool kept = std::any_of(keptTools_.begin(), keptTools_.end(), [type](const KeptTool& k) { return k.type == type && k.tool; });
    // A tool in the hand may not be in keptTools_ yet, because CleanTool adds it when it is put
    // away. Making another one here would leave two of the same kind.
    if (kept || (generatedTool_ && generatedToolType_ == type)) continue;
    GameObject* tool = engine::Instantiate(data.toolLink, holder);
    if (!tool) continue;
    tool->SetActive(false);
    keptTools_.push_back({type, engine::ObjectRef<GameObject>(tool)});
  }
}

void PlayersCharacter::OnDisable() { powerSub_.Reset(); }

void PlayersCharacter::OnCreateCharacter() {
  OnCharacterScale();
  const LevelData* level = CurrentLevel();
  // The starting look, applied at once by the next line; the call after it then blends to the
  // level's real power. With power at 0.5 a normal level starts at 0.3 and grows to 0.5, while a
  // bonus level starts at full muscle.
  prevProgress = level && level->LevelType == LevelType::Bonus ? 1.f : 0.3f;
  ApplyMuscleProgress(prevProgress);
  OnPowerProgressChanged(PowerProgress());
  // The IK puppet stays off until OnWrestlingStarted, so the arm targets do not bend the hero's
  // arms on the road.
  if (puppet) puppet->SetEnabled(false);
  if (outfit_) outfit_->CheckOutfit();
}

// ---------------------------------------------------------------- steering

void PlayersCharacter::TranslateAB(glm::vec2 m) {
  // Before the run starts a drag is a signal only: it raises OnFirstSwipe and its movement is
  // thrown away.
  if (currentPlayerState == State::None) {
    OnFirstSwipe.Raise();
    return;
  }
  const TrevikGameConfig& cfg = Trevik::gameConfig();
  TranslateWorld(glm::vec3(cfg.MoveLeftRightValue * m.x, cfg.MoveLeftRightValue * m.y, 0.f));

  const float dt = engine::Time::DeltaTime();
  // The defaults turn the hero back to straight ahead. They stay in force for drags within 0.1 of
  // zero and in states other than Following.
  float target = 0.f;
  float rate = dt * rotateToZeroSpeed;
  if (m.x < -0.1f && currentPlayerState == State::Following) {
    // The target lies one rotateSpeed step beyond the present yaw, so a held drag keeps turning
    // until the limit. With yaw -5, step 10 and limit 12 it is -12, not -15.
    target = std::clamp(nextYRotate - rotateSpeed, -maxRotateOffset, maxRotateOffset);
    rate = dt * rotateDelta;
  } else if (m.x > 0.1f && currentPlayerState == State::Following) {
    target = std::clamp(nextYRotate + rotateSpeed, -maxRotateOffset, maxRotateOffset);
    rate = dt * rotateDelta;
  }
  // The rate is held to 0..1, so a long frame lands on the target instead of swinging past it.
  nextYRotate += (target - nextYRotate) * std::clamp(rate, 0.f, 1.f);
}

void PlayersCharacter::TranslateWorld(glm::vec3 v) {
  const TrevikGameConfig& cfg = Trevik::gameConfig();
  // With this switch on, the input counts as a speed and is multiplied by the frame time;
  // otherwise it is a distance.
  if (cfg.MoveScaleByTime == 1) v *= engine::Time::DeltaTime();
  // Nothing moves yet: Update takes its share from remainingDelta, and drags that come faster than
  // it is spent add up.
  remainingDelta += v * cfg.MoveMultiplier;
}

void PlayersCharacter::Update() {
  const float dt = engine::Time::DeltaTime();
  const float damping = Trevik::gameConfig().MoveDamping;
  // The share of the pending move spent in this frame. The exponential makes it independent of the
  // frame rate: with damping 10, one frame of 0.02 s leaves e^-0.2, about 82%, and so do two
  // frames of 0.01 s. Negative damping spends everything at once; zero spends nothing.
  const float f = damping < 0.f ? 1.f : 1.f - std::exp(-damping * dt);

  // While a finger is down TranslateAB turns the hero, so the return to zero runs here just
  // without a touch or before the start.
  if (engine::Input::TouchCount() == 0 || currentPlayerState == State::None)
    nextYRotate += (0.f - nextYRotate) * std::clamp(dt * rotateToZeroSpeed, 0.f, 1.f);
  if (rotateRoot)
    rotateRoot->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(nextYRotate), glm::vec3(0.f, 1.f, 0.f)));

  // On the way to a walls finale steering works in every state. For the other finales it works in
  // Following, and after that a pending move stays unspent, so it does not fight the tweens that
  // write the same offset.
  if (currentPlayerState == State::Following || !FinaleMovesHero(FinishType())) {
    // With 1.0 pending and f at 0.2, the hero moves 0.2 now and 0.8 is left for later frames.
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
  // Keeps the scaled body centred on the hero while its height stays free. The transform is
  // written just when it has drifted.
  if (p.x != 0.f || p.z != 0.f) t.SetLocalPosition(glm::vec3(0.f, p.y, 0.f));
}

glm::vec2 PlayersCharacter::GetPlayerOffset() const {
  return worldRunner ? worldRunner->motion.offset : glm::vec2(0.f);
}

// ---------------------------------------------------------------- speeds

float PlayersCharacter::FollowSpeed() const { return worldRunner ? worldRunner->followSpeed : 0.f; }

// Runner and camera follower get the same speed here. Setting the runner's speed directly would
// let the camera fall behind or run ahead.
void PlayersCharacter::SetFollowSpeed(float speed) {
  if (worldRunner) worldRunner->followSpeed = speed;
  if (GameCameraController* cam = Camera()) cam->UpdateFollowerSpeed(speed);
}

float PlayersCharacter::CalculateFinishWallsSpeed() const {
  const TrevikGameConfig& cfg = Trevik::gameConfig();
  const LevelData* level = CurrentLevel();
  const float left = static_cast<float>(level ? level->maxWallLeft : 0);
  const int hit = level ? level->maxWallHit : 0;
  // No reach at all (maxWallHit 0) reads the curve at its start instead of dividing by zero.
  const float ratio = hit != 0 ? left / static_cast<float>(hit) : 0.f;
  const PlayerController* pc = PlayerController::Instance();
  const float shape = pc ? pc->finishCurve.Evaluate(ratio) : 1.f;
  // The speed grows with the walls still ahead and reaches its base at five: with finishWallSpeed
  // 10, three walls give 6, raised to 10, and eight give 16 if the maximum allows it. The curve is
  // applied after the clamp, so it can push the result below the base.
  return std::clamp(cfg.finishWallSpeed / 5.f * left, cfg.finishWallSpeed, cfg.maxFinihsWallSpeed) * shape;
}

// Bonus, wrestling and boss finales approach at a fixed speed; the walls finale depends on how far
// the hero will get.
float PlayersCharacter::PlayerFinishLineSpeed() const {
  switch (FinishType()) {
    case SequenceName::Armwrestling:
    case SequenceName::Bonus:
      return 10.f;
    case SequenceName::BossFight:
      return 30.f;
    case SequenceName::Walls:
    case SequenceName::None:
      break;
  }
  return CalculateFinishWallsSpeed();
}

// Reads the level's wall count anew, so it has to be called after that count has changed.
void PlayersCharacter::UpdateFinishWallSpeed() { SetFollowSpeed(CalculateFinishWallsSpeed()); }

void PlayersCharacter::OnPowerProgressChanged(float amount) {
  const TrevikGameConfig& cfg = Trevik::gameConfig();
  progress = amount;
  const LevelDataState level = CurrentLevelState();
  // The finish line comes before the lock, so a slow pad or jump still in force does not hold back
  // the finale's speed.
  if (level == LevelDataState::FinishLine) {
    SetFollowSpeed(PlayerFinishLineSpeed());
  } else if (!isPowerProgressLocked_) {
    // Rage ignores power and runs at its own speed. Otherwise, with a minimum of 8 and a maximum
    // of 12, power 0.5 gives 10, and power above 1 stays at 12.
    const float speed = isRageActive
                            ? cfg.playerRageSpeed
                            : std::clamp(cfg.playerMinSpeed + (cfg.playerMaxSpeed - cfg.playerMinSpeed) * amount,
                                         cfg.playerMinSpeed, cfg.playerMaxSpeed);
    SetFollowSpeed(speed);
  } else if (GameCameraController* cam = Camera()) {
    // While locked, the speed set by Slow or Jump stays, and the camera is given that same value
    // again.
    cam->UpdateFollowerSpeed(FollowSpeed());
  }

  // Two growth routines at once would both write prevProgress. The new one starts from the value
  // the old one had reached, so the body does not jump.
  StopRoutine(growRoutine_);
  // At the finish line and after the end the body keeps its size, except on the way to the
  // wrestling table.
  const bool grows = (level != LevelDataState::FinishLine && level != LevelDataState::Finished) ||
                     (level == LevelDataState::FinishLine && FinishType() == SequenceName::Armwrestling);
  if (grows) growRoutine_ = StartRoutine(NewScales(amount));

  // HeroRules takes the progress at the moment it is called, so a Run clip already set up needs
  // its speed corrected here when the power changes.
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
  // The lock goes on before SlowRoutine feeds power. Otherwise a power change would make
  // OnPowerProgressChanged put the normal speed back over slowSpeed.
  isPowerProgressLocked_ = turnOn;
  if (!turnOn) {
    // With the lock now off, this works out the speed from the power gathered meanwhile.
    OnPowerProgressChanged(PowerProgress());
    return;
  }
  slowRoutine_ = StartRoutine(SlowRoutine());
  SetFollowSpeed(slowSpeed);
}

engine::Routine PlayersCharacter::SlowRoutine() {
  // Has no end of its own: it feeds treadmillPower four times a second until Slow stops it. Run,
  // obstacles and level are looked up each time, because they can change during the wait.
  while (true) {
    RunContext* run = Run();
    ObstacleManager* obstacles = run ? run->obstacles : nullptr;
    const float feed = obstacles ? obstacles->AddPowerData().treadmillPower : 0.f;
    if (LevelData* d = CurrentLevel()) d->AddPower(feed);
    co_await engine::Seconds(0.25f);
  }
}

void PlayersCharacter::Jump(const engine::Curve& jumpCurve, float jumpTime, float jumpSpeed) {
  // The running jump has to stop before jumpCurve_ is overwritten, because JumpRoutine reads that
  // member by reference.
  StopRoutine(jumpRoutine_);
  SetIsGravityOn(false);
  // Copied because the routine goes on after this call returns, when the caller's curve may be
  // gone.
  jumpCurve_ = jumpCurve;
  jumpRoutine_ = StartRoutine(JumpRoutine(jumpTime, jumpSpeed));
}

engine::Routine PlayersCharacter::JumpRoutine(float jumpTime, float jumpSpeed) {
  const engine::Curve& jumpCurve = jumpCurve_;
  float t = 0.f;
  // Locked for the whole flight, so power gained in the air does not replace jumpSpeed.
  isPowerProgressLocked_ = true;
  SetFollowSpeed(jumpSpeed);
  PlayAnimationState(AnimatorState::Jump);
  if (SoundManager* sound = Sound()) sound->PlaySound("PM_Jumper", true, false);
  if (GameCameraController* cam = Camera()) cam->TransitCamera(CameraPosTypes::Jumping);
  bool pastHalf = false;
  while (t < jumpTime) {
    t += engine::Time::DeltaTime();
    co_await engine::NextFrame();
    const float k = jumpTime > 0.f ? t / jumpTime : 1.f;
    // The last step can go a little past the end: with jumpTime 0.6 and t at 0.61, k is about
    // 1.02. The height is therefore set to exactly 0 after the landing.
    if (worldRunner) worldRunner->motion.offset.y = jumpCurve.Evaluate(k);
    // The flag makes the camera turn back once, on the first frame after the middle of the jump,
    // and not again on the frames that follow.
    if (!pastHalf && k > 0.5f) {
      pastHalf = true;
      if (GameCameraController* cam = Camera()) cam->TransitCamera(CameraPosTypes::StartPos);
    }
  }
  co_await engine::NextFrame();
  // Unlock first: with the lock still on, the next call would leave the hero at jumpSpeed.
  isPowerProgressLocked_ = false;
  OnPowerProgressChanged(PowerProgress());
  if (SoundManager* sound = Sound()) sound->PlaySound("PM_Landing", true, false);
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
  // A repeated call changes nothing, so body and foot events are not set again.
  if (isGravityOn == on) return;
  isGravityOn = on;
  if (capsuleBody) {
    // With gravity off the body is kinematic, so physics does not move it and the runner and its
    // offset place the hero.
    capsuleBody->SetIsKinematic(!on);
    capsuleBody->SetUseGravity(on);
  }
  // Foot events work in the opposite sense: they are on while gravity is off.
  for (AnimationEventTrigger* feet : footEvents_) feet->SetIsStepsOn(!on);
}

// ---------------------------------------------------------------- growth

void PlayersCharacter::OnCharacterScale() {
  // A damaged stored level must not shrink the hero to nothing.
  const int body = std::max(1, UpgradeManager::XUpBody());
  // Body level 1 gives 0.5, level 2 gives 0.6 and level 6 gives 1.0.
  const float s = static_cast<float>(body - 1) * 0.1f + 0.5f;
  transform()->SetLocalScale(glm::vec3(s));
}

void PlayersCharacter::OnUpgradeBodyScale() {
  OnCharacterScale();
  // The new size holds even without a bodyPunch; just the pop and its trace line need one.
  if (!bodyPunch) return;
  bodyPunch->Punch();
  if (engine::Trace::Enabled()) engine::Trace::Emit("hero_pop", {{"body", UpgradeManager::XUpBody()},
                                   {"scale", transform()->LocalScale().x},
                                   {"strength", bodyPunch->strength}});
}

engine::Routine PlayersCharacter::NewScales(float toValue) {
  float t = 0.f;
  // Starts from the look shown now, so a growth cut short by a new one goes on without a step.
  const float start = prevProgress;
  const float step = toValue - start;
  while (t < Trevik::gameConfig().playerScaleTimer) {
    t += engine::Time::DeltaTime();
    co_await engine::NextFrame();
    // Read again after the wait, because the config could have changed in between; the check below
    // then avoids a division by zero.
    const float timer = Trevik::gameConfig().playerScaleTimer;
    // From 0.3 to 0.8 with a timer of 1 s, the value after 0.5 s is 0.55. The last frame is not
    // cut off at the target: at 1.02 s it is 0.81, and the next growth starts from there.
    prevProgress = start + step * (timer > 0.f ? t / timer : 1.f);
    ApplyMuscleProgress(prevProgress);
  }
}

// One value drives three things: the scaleRoot size, the blend shapes and the single bones. With a
// range of 1 to 1.4, p of 0.5 gives size 1.2 and blend weight 50. It is not clamped. The body
// level scales the hero's own transform instead, so the two sizes multiply.
void PlayersCharacter::ApplyMuscleProgress(float p) {
  const TrevikGameConfig& cfg = Trevik::gameConfig();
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
  // The rules take copies of the flag and the progress, not the hero itself, so they stay valid
  // however long they are kept. The price is that a later power change does not reach them.
  const bool heels = useHeels;
  // A row without a heels clip falls back to its normal one.
  rules.clip = [heels](const StateAndClip& row) { return heels && row._heelsClip ? row._heelsClip : row._clip; };
  const float p = progress;
  rules.speed = [p](const StateAndClip& row) { return row.speedMin + p * (row.speedMax - row.speedMin); };
  return rules;
}

void PlayersCharacter::PrepareAnimations() {
  PlayerController* pc = PlayerController::Instance();
  // Without a controller there are no tables, so nothing is prepared.
  if (!pc) return;
  if (animator) PrepareStates(*animator, pc->PlayerStates(), HeroRules());
  if (constraintsAnimator)
    for (const ArmwrestlingConstraintsClip& c : pc->_armwrestlingConstraints)
      if (c.clip) constraintsAnimator->Prepare(c.clip, 0, engine::FadeMode::FromStart);
}

void PlayersCharacter::PlayAnimationState(AnimatorState next, std::function<void()> endAction) {
  // During rage other clips are refused and their endAction is dropped without being called. Code
  // that wants another clip has to end the rage first, as EnterFinishLine does.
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
  // Remembered even if no push clip was played, because LevelFinished tells this wall that it was
  // the last one hit.
  lastFinishWall_ = wall;
}

void PlayersCharacter::GenerateToolByType(int toolType) {
  // Comes before the lookup, so asking for a kind without a prefab still empties the hand.
  CleanTool();
  RunContext* run = Run();
  const engine::Prefab* tpl = run && run->tools ? run->tools->GetToolByType(static_cast<ToolType>(toolType)) : nullptr;
  // Floor buttons are pressed, not carried: their catalog entry has nothing to put in the hand.
  if (!tpl || !tpl->Valid()) return;
  WarmTools();  // a hero set up before the level's catalog was reachable makes them now
  GameObject* holder = toolSocket ? toolSocket : gameObject();
  for (KeptTool& kept : keptTools_) {
    GameObject* tool = kept.tool.Get();
    // An entry whose tool is gone or about to be destroyed is passed over. If no other entry fits,
    // a new tool is made below.
    if (kept.type != toolType || !tool || tool->IsPendingDestroy()) continue;
    // Back in the hand as a fresh copy would sit.
    engine::Transform& t = tool->GetTransform();
    if (tool->Parent() != holder) t.SetParent(&holder->GetTransform(), false);
    // CleanTool can stop a tween halfway, which leaves the kept tool moved, turned or scaled, so
    // its pose is reset before it is shown.
    t.SetLocalPosition(glm::vec3(0.f));
    t.SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    t.SetLocalScale(glm::vec3(1.f));
    tool->SetActive(true);
    generatedTool_ = kept.tool;
    generatedToolType_ = toolType;
    return;
  }
  // Reached when the kind found no room among the kept tools or its kept copy is gone.
  generatedTool_ = engine::Instantiate(*tpl, holder);
  generatedToolType_ = toolType;
}

void PlayersCharacter::CleanTool() {
  GameObject* tool = generatedTool_.Get();
  if (!tool) return;
  // The tool usually lives on, hidden. A tween left running would go on changing it and spoil its
  // next use.
  engine::Tween::KillTweens(&tool->GetTransform());
  engine::Tween::KillTweens(tool);
  generatedTool_.Reset();
  // Three ways out: a tool already kept is just hidden, another one is added while there is room,
  // and beyond that it is destroyed.
  for (const KeptTool& kept : keptTools_)
    if (kept.tool.Get() == tool) {
      tool->SetActive(false);
      return;
    }
  if (keptTools_.size() < kMaxKeptTools) {
    tool->SetActive(false);
    keptTools_.push_back({generatedToolType_, engine::ObjectRef<engine::GameObject>(tool)});
    return;
  }
  engine::Destroy(tool);
}

void PlayersCharacter::EnableTrail(bool enable) {
  if (trailRoot) trailRoot->SetActive(enable);
}

// ---------------------------------------------------------------- rage

void PlayersCharacter::SetIsRageActive(bool v) {
  // Several paths end the rage (its timer, the finish line, the ragdoll), so a repeated call must
  // not replay sound, clip and event.
  if (isRageActive == v) return;
  // Set before the rest, because PlayAnimationState and OnPowerProgressChanged read it: with the
  // old value Run would be refused and the speed would be the wrong one.
  isRageActive = v;
  if (rageFxRoot) rageFxRoot->SetActive(v);
  // The hero's reach doubles during rage, from a radius of 0.5 to 1.
  if (mainCollider) mainCollider->SetRadius(v ? 1.f : 0.5f);
  // When the timer runs out this is called from RageRoutine itself, so that routine must have
  // nothing left to do after its call.
  StopRoutine(rageRoutine_);
  if (SoundManager* sound = Sound()) sound->StartRush(v);
  if (engine::Trace::Enabled()) engine::Trace::Emit("hero_rage", {{"on", v}});
  if (v) {
    if (GameCameraController* cam = Camera()) cam->UpdateSpeedFX(true);
    AddMissionStep(MissionType::FillRush);
    PlayAnimationState(AnimatorState::RageCyclone);
    rageRoutine_ = StartRoutine(RageRoutine());
    if (PlayerController* pc = PlayerController::Instance()) pc->ShowPerfectText(PerfectTextType::RushOn);
  } else {
    if (GameCameraController* cam = Camera()) cam->UpdateSpeedFX(false);
    PlayAnimationState(AnimatorState::Run);
  }
  OnPowerProgressChanged(PowerProgress());
  // Raised last, so listeners find speed, clip and collider already switched.
  OnRageActivated.Raise(v);
}

engine::Routine PlayersCharacter::RageRoutine() {
  const LevelData* level = CurrentLevel();
  // The length is fixed when the rage begins; a later change of the level's timer does not affect
  // it.
  const float total = level ? level->RageTimer() : Trevik::gameConfig().rushTime;
  float t = 0.f;
  do {
    t += engine::Time::DeltaTime();
    co_await engine::NextFrame();
    // The bar runs down from 1: with 4 s in all it shows 0.75 after 1 s. The last frame can pass
    // the end, so the value is held at 0. The level is looked up anew, as it may be gone after a
    // wait.
    if (LevelData* d = CurrentLevel()) d->SetRageValue(std::max(0.f, total > 0.f ? 1.f - t / total : 0.f));
  } while (t < total);
  // Lets one more frame pass with the bar empty before the rage ends.
  co_await engine::NextFrame();
  SetIsRageActive(false);
}

// ---------------------------------------------------------------- states

void PlayersCharacter::SetCurrentPlayerState(PlayerState next) {
  // Entering the same state twice does nothing, so level starts, screens and sounds are not
  // repeated.
  if (currentPlayerState == next) return;
  // Stored before the entry step, so code called from there already reads the new state.
  currentPlayerState = next;
  if (engine::Trace::Enabled()) engine::Trace::Emit("hero_state", {{"state", Name(next)}});
  EnterState(next);
}

void PlayersCharacter::LevelFailed(bool instantRagdoll, bool withRagdollForce) {
  TjManager::Instance().FinishLevel(LevelName(), "");
  // Both flags have to be set before the state changes: EnterDeath reads the first at once, and
  // DeathRagdoll reads the second, possibly 0.15 s later.
  instantRagdollDeath = instantRagdoll;
  ragdollForceForward = withRagdollForce;
  if (engine::Trace::Enabled()) engine::Trace::Emit("hero_failed", {{"reason", Name(LevelFailedScreen::CurrentFailState())},
                                      {"instantRagdoll", instantRagdoll},
                                      {"ragdollForce", withRagdollForce}});
  SetCurrentPlayerState(State::Death);
}

void PlayersCharacter::LevelFinished() {
  TjManager::Instance().FinishLevel(LevelName(), "");
  // The walls finale ends in a dance, the others in a flex, and a wrestling win also counts
  // towards its mission.
  switch (FinishType()) {
    case SequenceName::Walls:
    case SequenceName::None:
      SetCurrentPlayerState(State::FinalDance);
      break;
    case SequenceName::Armwrestling:
      AddMissionStep(MissionType::WinArmwrestling);
      SetCurrentPlayerState(State::FinalFlex);
      break;
    case SequenceName::Bonus:
    case SequenceName::BossFight:
      SetCurrentPlayerState(State::FinalFlex);
      break;
  }
  // The wall may have been destroyed since the push, or be a component without this hook; in both
  // cases nobody is told.
  if (engine::Component* wall = lastFinishWall_.Get())
    if (auto* hook = dynamic_cast<FinishWallHook*>(wall)) hook->OnLastWallHit();
}

void PlayersCharacter::FaceMainCamera() {
  const GameCameraController* rig = Camera();
  const engine::Camera* main = rig ? rig->MainCamera() : nullptr;
  if (!main) return;
  const glm::vec3 cam = main->transform()->Position();
  engine::Transform* t = transform();
  glm::vec3 to = cam - t->Position();
  // Without the height difference the hero turns about the vertical axis and does not lean towards
  // the camera.
  to.y = 0.f;
  // With the camera straight above, no direction is left to look in. The limit is a squared
  // length, so it stands for a distance of 0.0001.
  if (glm::dot(to, to) < 1e-8f) return;
  t->LookAt(t->Position() + to);
}

void PlayersCharacter::DeathRagdoll() {
  // The clips must stop first, or they would go on posing the bones against the physics.
  if (animator) animator->SetEnabled(false);
  SetIsRageActive(false);
  const glm::vec3 facing = transform()->Forward();
  // With ragdollForceForward set the hero is thrown backwards with 15, otherwise forwards with 15
  // and up with 5. Each bone's body gets the full impulse, so more bones mean a stronger push in
  // all.
  const glm::vec3 impulse = ragdollForceForward ? -facing * 15.f : facing * 15.f + glm::vec3(0.f, 5.f, 0.f);
  for (RagdollHelper* bone : ragdolls_) {
    // A body driven by the clips has to go limp before a push can move it.
    bone->SetLimp(true);
    if (engine::Rigidbody* body = bone->CachedBody()) body->AddForce(impulse, engine::ForceMode::Impulse);
  }
}

void PlayersCharacter::EnterState(PlayerState state) {
  // States have an entry step but no exit step, so an entry has to undo whatever the state before
  // it left behind.
  switch (state) {
    case State::None:
      EnterIdle();
      break;
    case State::Following:
      EnterFollowing();
      break;
    case State::HitObstacle:
      break;
    case State::Death:
      EnterDeath();
      break;
    case State::FinishLine:
      EnterFinishLine();
      break;
    case State::ArmWrestlingTable:
      EnterWrestlingTable();
      break;
    case State::ArmWrestlingLoose:
      EnterWrestlingLoss();
      break;
    case State::BonusStart:
      PlayAnimationState(AnimatorState::BattleStance);
      break;
    case State::BossStart:
      PlayAnimationState(AnimatorState::BattleStanceOneLayer);
      break;
    case State::FinalDance:
      EnterFinalDance();
      break;
    case State::FinalFlex:
      EnterFinalFlex();
      break;
  }
}

void PlayersCharacter::EnterIdle() {
  if (GameCameraController* cam = Camera()) cam->StopFollower();
  if (worldRunner) worldRunner->follow = false;
  PlayAnimationState(AnimatorState::Idle);
}

void PlayersCharacter::EnterFollowing() {
  if (LevelData* d = CurrentLevel()) d->ChangeLevelState(LevelDataState::Started);
  if (GameCameraController* cam = Camera()) {
    cam->TransitCamera(CameraPosTypes::StartPos);
    // The camera starts from the hero's position with the hero's speed, so both set off together.
    cam->UpdateFollower(FollowSpeed(), transform()->Position());
  }
  if (worldRunner) worldRunner->follow = true;
  // Drags made before the start must not leave the hero running at an angle.
  nextYRotate = 0.f;
  Trevik::trackLevelStarted(PlayerManager::PlayerLevel());
  PlayAnimationState(AnimatorState::Run);
}

void PlayersCharacter::EnterDeath() {
  if (instantRagdollDeath) {
    DeathRagdoll();
  } else {
    // The ragdoll waits 0.15 s, and the hero can be replaced in that time, so the callback holds a
    // reference it can check instead of a bare pointer.
    engine::ObjectRef<PlayersCharacter> self(this);
    deathInvoke_ = Invoke(0.15f, [self]() {
      PlayersCharacter* hero = self.Get();
      if (!hero) return;
      // Tweens still running would go on moving the hero while physics takes the body over.
      engine::Tween::KillTweens(hero);
      engine::Tween::KillTweens(hero->transform());
      hero->DeathRagdoll();
    });
  }
  // The runner stops at once, even when the ragdoll is still waiting for its delay.
  if (worldRunner) worldRunner->follow = false;
  if (GameCameraController* cam = Camera()) cam->StopFollower();
  CleanTool();
  OnPlayerDead.Raise();
  ShowScreen(ScreenId::Failed);
}

void PlayersCharacter::EnterFinishLine() {
  // Rage goes first, because while it is on PlayAnimationState would refuse the Walk and jump
  // clips below.
  if (isRageActive) SetIsRageActive(false);
  // The tweens are bound to the hero (SetTarget), so they die with it and may hold it bare: the
  // callbacks then fit in place and entering the finish allocates nothing for them.
  auto offsetGetter = [this]() { return GetPlayerOffset(); };
  auto offsetSetter = [this](glm::vec2 v) {
    if (worldRunner) worldRunner->motion.offset = v;
  };
  switch (FinishType()) {
    case SequenceName::Walls:
    case SequenceName::None:
      if (PlayerController* pc = PlayerController::Instance()) pc->EnableTrail(true);
      break;
    case SequenceName::Armwrestling:
      if (SoundManager* sound = Sound()) sound->StartWrestling(true);
      PlayAnimationState(AnimatorState::Walk);
      // Brings the hero to the middle of the road within 2 s at its present height: from (1.5, 0)
      // to (0, 0).
      engine::Tween::Vector2(offsetGetter, offsetSetter, glm::vec2(0.f, GetPlayerOffset().y), 2.f).SetTarget(this);
      // Takes away the size given by the body level, so the hero reaches the table at scale 1
      // whatever was bought.
      engine::Tween::Scale(transform(), 1.f, 2.f);
      break;
    case SequenceName::Bonus:
      PlayAnimationState(AnimatorState::Walk);
      engine::Tween::Vector2(offsetGetter, offsetSetter, glm::vec2(0.f, GetPlayerOffset().y), 2.f).SetTarget(this);
      break;
    case SequenceName::BossFight:
      PlayAnimationState(AnimatorState::JumpOneLayer);
      // For the boss the hero is also lifted to a height of 2; OnBossComplete brings it down
      // again.
      engine::Tween::Vector2(offsetGetter, offsetSetter, glm::vec2(0.f, 2.f), 2.f).SetTarget(this);
      break;
  }
  // This gives the finale's speed if the level is already in its FinishLine state, so the level
  // has to switch before the hero does.
  OnPowerProgressChanged(PowerProgress());
  if (GameCameraController* cam = Camera()) cam->UpdateFollowerSpeed(FollowSpeed());
}

void PlayersCharacter::EnterWrestlingTable() {
  PlayerController* pc = PlayerController::Instance();
  const ArmwrestlingSizeConfig* step = pc ? pc->GetWrestlingState() : nullptr;
  const auto* table = HeroTable();
  // Power picks the wrestling step, and the step names the row to play. A step without a row is
  // logged, and the body keeps its present clip.
  const StateAndClip* row = step && table ? FindStateRow(*table, step->animState) : nullptr;
  if (step && !row) engine::Log::Error("No data for state - " + Name(step->animState));
  if (row && animator) {
    if (engine::AnimationState* s =
            animator->CrossFadeWholeBody(row->_clip, row->fadeDuration, engine::FadeMode::FixedSpeed)) {
      // Halfway through the clip is the even position, in line with the hands, which are set to
      // 0.5 below as well.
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
}

void PlayersCharacter::EnterWrestlingLoss() {
  if (worldRunner) worldRunner->follow = false;
  GameCameraController* cam = Camera();
  if (cam) cam->StopFollower();
  // Puppet and animator both pose the bones, so they are switched off before the body goes limp.
  // OnRevive turns them on again.
  if (puppet) puppet->SetEnabled(false);
  if (animator) animator->SetEnabled(false);
  // The loser is pushed backwards, away from the direction faced, with 10 on each bone's body.
  const glm::vec3 push = -transform()->Forward() * 10.f;
  for (RagdollHelper* bone : ragdolls_) {
    bone->SetLimp(true);
    if (engine::Rigidbody* body = bone->CachedBody()) body->AddForce(push, engine::ForceMode::Impulse);
  }
  if (cam) cam->TransitCamera(CameraPosTypes::ArmwrestlingLooser);
  ShowScreen(ScreenId::ArmwrestlingRevive);  // after the screen's own delay
}

void PlayersCharacter::EnterFinalDance() {
  if (SoundManager* sound = Sound()) sound->PlaySound("PM_Music", true, true);
  if (GameCameraController* cam = Camera()) cam->StopFollower();
  if (worldRunner) {
    worldRunner->follow = false;
    worldRunner->followSpeed = 0.f;
  }
  OnPowerProgressChanged(PowerProgress());
  EnableTrail(false);
  if (PlayerController* pc = PlayerController::Instance(); pc && !pc->_playerFinishDances.empty()) {
    // One of the listed dances is picked at random; with an empty list the present clip stays.
    const int i = engine::Random::Range(0, static_cast<int>(pc->_playerFinishDances.size()));
    PlayAnimationState(pc->_playerFinishDances[static_cast<std::size_t>(i)]);
  }
  TransitCameraFacingIt(FinishType() == SequenceName::Armwrestling ? CameraPosTypes::FinishArmwrestling
                                                                   : CameraPosTypes::FinishWalls);
}

void PlayersCharacter::EnterFinalFlex() {
  if (SoundManager* sound = Sound()) sound->PlaySound("PM_Music", true, true);
  if (GameCameraController* cam = Camera()) cam->StopFollower();
  if (worldRunner) worldRunner->follow = false;
  EnableTrail(false);
  PlayAnimationState(AnimatorState::FinalFlex);
  // The view follows the finale, so the camera ends up where that finale was played.
  CameraPosTypes view = CameraPosTypes::FinishWalls;
  switch (FinishType()) {
    case SequenceName::Walls:
    case SequenceName::None:
      view = CameraPosTypes::FinishWalls;
      break;
    case SequenceName::Armwrestling:
      view = CameraPosTypes::FinishArmwrestling;
      break;
    case SequenceName::Bonus:
      view = CameraPosTypes::FinishBonus;
      break;
    case SequenceName::BossFight:
      view = CameraPosTypes::FinishBoss;
      break;
  }
  TransitCameraFacingIt(view);
}

// The hero keeps turning to the camera as it swings round for the ending.
void PlayersCharacter::TransitCameraFacingIt(CameraPosTypes view) {
  GameCameraController* cam = Camera();
  if (!cam) return;
  // The camera keeps the callback while it swings, and the hero may be gone before it is done, so
  // the reference is checked at each call.
  engine::ObjectRef<PlayersCharacter> self(this);
  cam->TransitCamera(view, [self]() {
    if (self) self->FaceMainCamera();
  });
}

// ---------------------------------------------------------------- finale reactions

void PlayersCharacter::OnWrestlingStarted() {
  if (puppet) puppet->SetEnabled(true);
}

void PlayersCharacter::OnWrestlingWinner() {
  if (puppet) puppet->SetEnabled(false);
  // This just ends the level; the flex comes with the later call to LevelFinished.
  FinishLevel();
}

void PlayersCharacter::OnWrestlingLooser() {
  engine::Transform* t = transform();
  // The pose is saved before the state changes, because entering the loss throws the body about
  // and OnRevive needs the place at the table back.
  savedPos_ = t->Position();
  savedRot_ = t->Rotation();
  savedScale_ = t->LocalScale();
  if (puppet) puppet->SetEnabled(false);
  SetCurrentPlayerState(State::ArmWrestlingLoose);
}

void PlayersCharacter::OnWrestlingProgress(float amount) {
  // Another clip may have taken over the layer, and then the saved state must not be moved. The
  // scale runs backwards: an amount of 0.7 puts the clip at 0.3, and 0.5 is the even position.
  if (ikState_ && constraintsAnimator && constraintsAnimator->CurrentState(0) == ikState_)
    ikState_->SetNormalizedTime(1.f - amount);
}

void PlayersCharacter::OnRevive() {
  ShowScreen(ScreenId::Armwrestling);
  engine::Transform* t = transform();
  // Relies on the pose saved by OnWrestlingLooser, so a revive makes sense just after a lost
  // contest.
  t->SetPosition(savedPos_);
  t->SetRotation(savedRot_);
  t->SetLocalScale(savedScale_);
  if (puppet) puppet->SetEnabled(true);
  // Has to be on before the state changes, because entering the table state starts the wrestling
  // clip on this animator.
  if (animator) animator->SetEnabled(true);
  for (RagdollHelper* bone : ragdolls_) bone->SetLimp(false);
  // The hero is in ArmWrestlingLoose at this point, so this is a real change and sets the contest
  // up again from the even position.
  SetCurrentPlayerState(State::ArmWrestlingTable);
  if (GameCameraController* cam = Camera()) cam->TransitCamera(CameraPosTypes::FinishLineArmwrestling);
}

void PlayersCharacter::OnBonusComplete() { FinishLevel(); }

void PlayersCharacter::OnBossComplete() {
  auto getter = [this]() { return GetPlayerOffset(); };
  engine::ObjectRef<PlayersCharacter> self(this);
  auto setter = [self](glm::vec2 v) {
    if (self && self->worldRunner) self->worldRunner->motion.offset = v;
  };
  // Lowers the hero to the ground within 0.15 s, keeping its place across the road, and ends the
  // level after the landing so the flex does not start in the air.
  engine::Tween::Vector2(getter, setter, glm::vec2(GetPlayerOffset().x, 0.f), 0.15f)
      .SetTarget(this)
      .OnComplete([]() { FinishLevel(); });
}

}  // namespace game
