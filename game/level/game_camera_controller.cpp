#include "game/level/game_camera_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"
#include "game/sdk/trevik.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "game/ui/framework/screen_id.h"

namespace game {

std::string_view CameraPosTypesText(CameraPosTypes type) {
  switch (type) {
    case CameraPosTypes::None: return "None";
    case CameraPosTypes::BeforeStart: return "BeforeStart";
    case CameraPosTypes::StartPos: return "StartPos";
    case CameraPosTypes::FinishLineWalls: return "FinishLineWalls";
    case CameraPosTypes::FinishLineArmwrestling: return "FinishLineArmwrestling";
    case CameraPosTypes::FinishWalls: return "FinishWalls";
    case CameraPosTypes::FinishArmwrestling: return "FinishArmwrestling";
    case CameraPosTypes::ArmwrestlingLooser: return "ArmwrestlingLooser";
    case CameraPosTypes::Jumping: return "Jumping";
    case CameraPosTypes::FinishLineBonus: return "FinishLineBonus";
    case CameraPosTypes::FinishBonus: return "FinishBonus";
    case CameraPosTypes::FinishLineBoss: return "FinishLineBoss";
    case CameraPosTypes::FinishBoss: return "FinishBoss";
  }
  return "None";
}

std::optional<CameraPosTypes> CameraPosTypesFromName(std::string_view name) {
  for (int i = 0; i <= static_cast<int>(CameraPosTypes::FinishBoss); ++i) {
    const auto t = static_cast<CameraPosTypes>(i);
    if (CameraPosTypesText(t) == name) return t;
  }
  return std::nullopt;
}

glm::vec3 ArcBetween(const glm::vec3& from, const glm::vec3& to, float t, float turnSign) {
  // Exactly on the views at the ends, as a finished tween must be.
  if (t <= 0.f) return from;
  if (t >= 1.f) return to;
  const glm::vec2 a(from.x, from.z), b(to.x, to.z);
  const float ra = glm::length(a), rb = glm::length(b);
  // Too close to the axis for a bearing: straight across.
  constexpr float kMinRadius = 0.5f;
  if (ra < kMinRadius || rb < kMinRadius) return glm::mix(from, to, t);
  const float start = std::atan2(a.x, a.y);
  float turn = std::atan2(b.x, b.y) - start;
  constexpr float kPi = 3.14159265358979f;
  if (turn > kPi) turn -= 2.f * kPi;
  if (turn < -kPi) turn += 2.f * kPi;
  // Half a turn or so either way: go round the side the camera turns to.
  constexpr float kEitherWay = 0.6f * kPi;
  if (std::fabs(turn) > kEitherWay && turnSign * turn < 0.f) turn += turn < 0.f ? 2.f * kPi : -2.f * kPi;
  const float bearing = start + turn * t;
  const float radius = glm::mix(ra, rb, t);
  return {radius * std::sin(bearing), glm::mix(from.y, to.y, t), radius * std::cos(bearing)};
}

namespace {

constexpr float kPi = 3.14159265358979f;

float Wrap(float angle) {
  while (angle > kPi) angle -= 2.f * kPi;
  while (angle < -kPi) angle += 2.f * kPi;
  return angle;
}

// Heading and pitch (radians) of a rotation's forward; views carry no roll.
glm::vec2 HeadingAndPitch(const glm::quat& q) {
  const glm::vec3 f = q * glm::vec3(0.f, 0.f, 1.f);
  return {std::atan2(f.x, f.z), std::asin(std::clamp(-f.y, -1.f, 1.f))};
}

}  // namespace

float TurnSign(const glm::quat& from, const glm::quat& to) {
  return Wrap(HeadingAndPitch(to).x - HeadingAndPitch(from).x) < 0.f ? -1.f : 1.f;
}

glm::quat TurnBetween(const glm::quat& from, const glm::quat& to, float t) {
  const glm::vec2 a = HeadingAndPitch(from), b = HeadingAndPitch(to);
  const float heading = a.x + Wrap(b.x - a.x) * t;
  const float pitch = glm::mix(a.y, b.y, t);
  return glm::angleAxis(heading, glm::vec3(0.f, 1.f, 0.f)) * glm::angleAxis(pitch, glm::vec3(1.f, 0.f, 0.f));
}

void GameCameraController::Awake() { SceneSingleton<GameCameraController>::Awake(); }

void GameCameraController::Start() { ResetCameraPos(); }

void GameCameraController::OnEnable() {
  stateSub_ = LevelData::OnLevelStateChanged.Subscribe(this, &GameCameraController::OnLevelStateChanged);
  screenSub_ = GUIScreenManager::OnScreenChanged.Subscribe(this, &GameCameraController::OnScreenChanged);
  // A fall is watched like a finale: the hero should tumble in view until the failure screen.
  deathSub_ = PlayersCharacter::OnPlayerDead.Subscribe(this, &GameCameraController::OnHeroFell);
}

void GameCameraController::OnHeroFell() {
  // Before the finish line there is no target to look for, only the hero.
  if (!watchingFinale_) watchingFall_ = true;
  watchingFinale_ = true;
  heroViewClock_ = kHeroViewPeriod;
}

void GameCameraController::OnDisable() {
  stateSub_.Reset();
  screenSub_.Reset();
  deathSub_.Reset();
  watchingFinale_ = false;
}

void GameCameraController::OnDestroy() {
  DropFollower();
  // The move's tweens read this controller; a camera that outlives it stops where it is.
  if (engine::Camera* c = mainCamera.Get()) engine::Tween::KillTweens(c->gameObject());
  SceneSingleton<GameCameraController>::OnDestroy();
}

void GameCameraController::TransitCamera(CameraPosTypes type, std::function<void()> onUpdate) {
  engine::Camera* camera = mainCamera.Get();
  engine::GameObject* cam = camera ? camera->gameObject() : nullptr;
  if (!cam) {
    engine::Log::Error("GameCameraController: no main camera to move to " + std::string(CameraPosTypesText(type)) +
                       "; set mainCamera in the scene");
    return;
  }
  // An interrupted move stops where it is, and the next one starts from there.
  engine::Tween::KillTweens(cam->transform());
  const auto it = std::find_if(_cameraConfigs.begin(), _cameraConfigs.end(),
                               [type](const GameCameraConfig& c) { return c.type == type; });
  if (it == _cameraConfigs.end()) {
    engine::Log::Error("no camera - " + std::string(CameraPosTypesText(type)));
    return;
  }
  currentView_ = type;
  const CameraCfg& cfg = it->cfg;
  viewSettlesAt_ = engine::Time::GameTime() + static_cast<double>(cfg.tweenTime);
  if (IsHeroEnding(type)) RebaseRigOnHero(cfg);
  engine::Transform* camTransform = cam->transform();
  transit_.from = camTransform->LocalPosition();
  transit_.to = cfg.cameraPos;
  transit_.turnSign = TurnSign(camTransform->LocalRotation(), engine::QuatFromEuler(cfg.cameraRotate));
  engine::Tween::Float(0.f, 1.f, cfg.tweenTime,
                       [this, camTransform](float t) {
                         camTransform->SetLocalPosition(ArcBetween(transit_.from, transit_.to, t, transit_.turnSign));
                       })
      .SetEase(cfg.easePos)
      .SetTarget(cam);
  transit_.fromTurn = camTransform->LocalRotation();
  transit_.toTurn = engine::QuatFromEuler(cfg.cameraRotate);
  auto turn = engine::Tween::Float(0.f, 1.f, cfg.tweenTime,
                                   [this, camTransform](float t) {
                                     camTransform->SetLocalRotation(
                                         t >= 1.f ? transit_.toTurn : TurnBetween(transit_.fromTurn, transit_.toTurn, t));
                                   })
                  .SetEase(cfg.easeRotate)
                  .SetTarget(cam);
  if (onUpdate) turn.OnUpdate(std::move(onUpdate));
  // Rounded so the trace shows 0.6, not the float's 0.6000000238.
  const double seconds = std::round(static_cast<double>(cfg.tweenTime) * 1000.0) / 1000.0;
  if (engine::Trace::Enabled()) engine::Trace::Emit("camera", {{"view", CameraPosTypesText(type)}, {"time", seconds}});
  if (watchingFinale_) TraceHeroView();
}

bool GameCameraController::IsHeroEnding(CameraPosTypes type) {
  return type == CameraPosTypes::FinishWalls || type == CameraPosTypes::FinishArmwrestling ||
         type == CameraPosTypes::FinishBonus || type == CameraPosTypes::FinishBoss;
}

void GameCameraController::RebaseRigOnHero(const CameraCfg& cfg) {
  RunContext* run = RunContext::Current();
  engine::Camera* camera = mainCamera.Get();
  if (!camera || !run || !run->player || !run->player->CurrentCharacter()) return;
  StopFollower();
  glm::vec3 pivot = run->player->PlayerPos();
  if (cfg.framesTarget && finaleTarget_.Get()) {
    const glm::vec3 target = FinaleTargetCentre();
    pivot = glm::vec3(0.5f * (pivot.x + target.x), pivot.y, 0.5f * (pivot.z + target.z));
  }
  // The rig jumps onto the pivot, level and turned the way the hero runs, and the camera keeps its
  // place in the world: nothing moves on screen, but the swing that follows turns about the pivot
  // and ends level however the road climbed or leant under the trailing rig.
  engine::Transform* rig = CachedTransform();
  engine::Transform* cam = camera->transform();
  const glm::vec3 camWorld = cam->Position() - shakeOffset_;
  const glm::quat camTurn = cam->Rotation();
  const glm::vec3 ahead = run->player->PlayerForward();
  const float heading = std::atan2(ahead.x, ahead.z);
  const glm::quat level = glm::angleAxis(heading, glm::vec3(0.f, 1.f, 0.f));
  rig->SetPosition(pivot + shakeOffset_);
  rig->SetRotation(level);
  cam->SetLocalPosition(glm::inverse(level) * (camWorld - pivot));
  cam->SetLocalRotation(glm::inverse(level) * camTurn);
}

float GameCameraController::SecondsToViewSettled() const {
  return static_cast<float>(std::max(0.0, viewSettlesAt_ - engine::Time::GameTime()));
}

void GameCameraController::ResetCameraPos() {
  DropFollower();
  engine::Transform* rig = CachedTransform();
  rig->SetPosition(glm::vec3(0.f));
  rig->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  TransitCamera(CameraPosTypes::BeforeStart);
}

void GameCameraController::UpdateFollower(float speed, const glm::vec3& pos) {
  DropFollower();
  engine::GameObject* obj = engine::Instantiate(cameraFollower, pos, glm::quat(1.f, 0.f, 0.f, 0.f));
  engine::TrackFollower* follower = obj ? obj->GetComponent<engine::TrackFollower>() : nullptr;
  if (!follower) {
    engine::Log::Error("GameCameraController: cameraFollower has no TrackFollower; give its root one");
    if (obj) engine::Destroy(obj);
  } else {
    follower->followSpeed = speed;
    follower->follow = true;
    currentCameraFollower_ = follower;
  }
  UpdateSpeedFX(false);
}

void GameCameraController::UpdateFollowerSpeed(float nextSpeed) {
  engine::TrackFollower* follower = currentCameraFollower_.Get();
  if (!follower) return;
  follower->followSpeed = nextSpeed;
  // The rig keeps up with a faster hero by tightening its smoothing.
  cameraFollowSpeed = nextSpeed <= 30.f ? 5.f : nextSpeed / 6.f;
}

void GameCameraController::StopFollower() {
  if (engine::TrackFollower* follower = currentCameraFollower_.Get()) follower->follow = false;
}

void GameCameraController::UpdateSpeedFX(bool turnOn) {
  SetIsSpeedFxOn(turnOn && currentCameraFollower_.Get() != nullptr && Trevik::gameConfig().fxSpeed == 1);
}

void GameCameraController::SetIsSpeedFxOn(bool on) {
  if (on == isSpeedFxOn_) return;
  isSpeedFxOn_ = on;
  for (auto& fx : _speedFxs) {
    engine::ParticleSystem* ps = fx.Get();
    if (!ps) continue;
    if (on) {
      ps->Play();
    } else {
      ps->Stop();
    }
  }
  engine::Trace::Emit("speed_fx", {{"on", on}});
}

glm::vec4 GameCameraController::GetTabloColor(int index) const {
  if (finishTabloColors.empty()) {
    engine::Log::Error("GameCameraController: finishTabloColors is empty; give the scene at least one board colour");
    return glm::vec4(1.f);
  }
  const int n = static_cast<int>(finishTabloColors.size());
  return finishTabloColors[static_cast<std::size_t>(((index % n) + n) % n)];
}

void GameCameraController::EnableMainCamera(bool enable) {
  if (engine::Camera* cam = mainCamera.Get()) cam->SetEnabled(enable);
}

void GameCameraController::Shake(float strength, std::string_view cause) {
  if (strength <= 0.f) return;
  if (engine::Trace::Enabled())
    engine::Trace::Emit("camera_shake", {{"strength", strength}, {"cause", std::string(cause)}});
  shake_ = std::max(shake_, strength);
}

void GameCameraController::LateUpdate() {
  MoveRig();
  if (!watchingFinale_) return;
  // Real time: a slow-motion beat is watched as closely as the rest.
  heroViewClock_ += engine::Time::UnscaledDeltaTime();
  if (heroViewClock_ + 1e-4f < kHeroViewPeriod) return;
  TraceHeroView();
}

void GameCameraController::MoveRig() {
  engine::Transform* rig = CachedTransform();
  // The shake rides on top of the follow: last frame's jolt comes off before the rig trails on,
  // so the follow never chases its own shake.
  rig->SetPosition(rig->Position() - shakeOffset_);
  shakeOffset_ = glm::vec3(0.f);
  engine::TrackFollower* follower = currentCameraFollower_.Get();
  if (follower && follower->follow) {
    const float k = std::clamp(engine::Time::DeltaTime() * cameraFollowSpeed, 0.f, 1.f);
    const engine::Transform& target = *follower->transform();
    rig->SetPosition(glm::mix(rig->Position(), target.Position(), k));
    rig->SetRotation(glm::slerp(rig->Rotation(), target.Rotation(), k));
  }
  if (shake_ <= 0.f) return;
  // A fixed wobble of the clock, not the game's random stream, so a shake never shifts a run. Real
  // time: a hit in slow motion still lands as a jolt, not a sway.
  const float dt = engine::Time::UnscaledDeltaTime();
  shakeClock_ += dt;
  const float t = shakeClock_ * 40.f;
  shakeOffset_ = shake_ * glm::vec3(std::sin(t), 0.8f * std::sin(1.7f * t + 1.3f), 0.f);
  rig->SetPosition(rig->Position() + shakeOffset_);
  // About a quarter of a second to fade, whatever the strength.
  shake_ = std::max(0.f, shake_ - dt * std::max(shake_, 0.05f) * 4.f);
  if (shake_ < 0.005f) shake_ = 0.f;
}

void GameCameraController::SetFinaleTarget(engine::GameObject* target, const glm::vec3& localCentre) {
  finaleTarget_ = engine::ObjectRef<engine::GameObject>(target);
  finaleTargetCentre_ = localCentre;
}

glm::vec3 GameCameraController::FinaleTargetCentre() const {
  const engine::GameObject* target = finaleTarget_.Get();
  if (!target) return glm::vec3(0.f);
  return glm::vec3(target->GetTransform().LocalToWorld() * glm::vec4(finaleTargetCentre_, 1.f));
}

std::optional<glm::vec3> GameCameraController::HeroCentre() {
  RunContext* run = RunContext::Current();
  PlayersCharacter* hero = run && run->player ? run->player->CurrentCharacter() : nullptr;
  if (!hero) return std::nullopt;
  if (const engine::GameObject* hips = hero->gameObject()->FindDeep("Hips")) return hips->GetTransform().Position();
  // A body without a rig: its middle is about a metre up, as tall as it is scaled.
  const engine::Transform* t = hero->transform();
  return t->Position() + t->Up() * t->LossyScale().y;
}

std::optional<GameCameraController::ScreenSpot> GameCameraController::Project(const glm::vec3& world) const {
  const engine::Camera* camera = mainCamera.Get();
  if (!camera) return std::nullopt;
  const glm::vec3 p = camera->WorldToScreenPoint(world);
  const glm::vec2 size = camera->PixelSize();
  ScreenSpot spot;
  spot.pixel = {p.x, size.y - p.y};
  spot.visible = p.z > camera->nearClipPlane && p.z < camera->farClipPlane && p.x >= 0.f && p.x <= size.x &&
                 p.y >= 0.f && p.y <= size.y;
  return spot;
}

void GameCameraController::OnLevelStateChanged(LevelDataState state) {
  if (state == LevelDataState::FinishLine) {
    // First look at the end of this frame, once the finale named its target.
    watchingFinale_ = true;
    heroViewClock_ = kHeroViewPeriod;
  } else if (state == LevelDataState::NotStarted || state == LevelDataState::None) {
    watchingFinale_ = false;
    watchingFall_ = false;
  }
}

void GameCameraController::OnScreenChanged(ScreenId /*from*/, ScreenId to) {
  if (!watchingFinale_) return;
  if (to != ScreenId::Congrat && to != ScreenId::Failed && to != ScreenId::ArmwrestlingRevive) return;
  // The last look before the end screen covers the road.
  TraceHeroView();
  watchingFinale_ = false;
  watchingFall_ = false;
}

void GameCameraController::TraceHeroView() {
  heroViewClock_ = 0.f;
  if (!engine::Trace::Enabled()) return;
  auto emit = [this](const char* what, const glm::vec3& world) {
    const std::optional<ScreenSpot> spot = Project(world);
    if (!spot) return;
    engine::Trace::Emit("hero_view", {{"view", CameraPosTypesText(currentView_)},
                                      {"what", what},
                                      {"screen", {std::lround(spot->pixel.x), std::lround(spot->pixel.y)}},
                                      {"visible", spot->visible}});
  };
  if (const std::optional<glm::vec3> hero = HeroCentre()) emit("hero", *hero);
  if (finaleTarget_.Get() && !watchingFall_) emit("target", FinaleTargetCentre());
}

void GameCameraController::DropFollower() {
  if (engine::TrackFollower* follower = currentCameraFollower_.Get()) engine::Destroy(follower->gameObject());
  currentCameraFollower_.Reset();
}

}  // namespace game
