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
#include "game/level/level_data.h"
#include "game/sdk/trevik.h"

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

void GameCameraController::Awake() { SceneSingleton<GameCameraController>::Awake(); }

void GameCameraController::Start() { ResetCameraPos(); }

void GameCameraController::OnDestroy() {
  DropFollower();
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
  const CameraCfg& cfg = it->cfg;
  engine::Tween::LocalMove(cam->transform(), cfg.cameraPos, cfg.tweenTime).SetEase(cfg.easePos);
  auto turn = engine::Tween::LocalRotate(cam->transform(), cfg.cameraRotate, cfg.tweenTime).SetEase(cfg.easeRotate);
  if (onUpdate) turn.OnUpdate(std::move(onUpdate));
  // Rounded so the trace shows 0.6, not the float's 0.6000000238.
  const double seconds = std::round(static_cast<double>(cfg.tweenTime) * 1000.0) / 1000.0;
  if (engine::Trace::Enabled()) engine::Trace::Emit("camera", {{"view", CameraPosTypesText(type)}, {"time", seconds}});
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
  // A fixed wobble of the clock, not the game's random stream, so a shake never shifts a run.
  shakeClock_ += engine::Time::DeltaTime();
  const float t = shakeClock_ * 40.f;
  shakeOffset_ = shake_ * glm::vec3(std::sin(t), 0.8f * std::sin(1.7f * t + 1.3f), 0.f);
  rig->SetPosition(rig->Position() + shakeOffset_);
  // About a quarter of a second to fade, whatever the strength.
  shake_ = std::max(0.f, shake_ - engine::Time::DeltaTime() * std::max(shake_, 0.05f) * 4.f);
  if (shake_ < 0.005f) shake_ = 0.f;
}

void GameCameraController::DropFollower() {
  if (engine::TrackFollower* follower = currentCameraFollower_.Get()) engine::Destroy(follower->gameObject());
  currentCameraFollower_.Reset();
}

}  // namespace game
