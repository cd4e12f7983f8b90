#pragma once
// The game camera: a rig that trails a track follower of its own along the road, and the main
// camera under it, tweened between named views.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/track/track_follower.h"
#include "engine/tween/ease.h"
#include "game/core/scene_singleton.h"

namespace game {

enum class CameraPosTypes {
  None = 0,
  BeforeStart = 1,
  StartPos = 2,
  FinishLineWalls = 3,
  FinishLineArmwrestling = 4,
  FinishWalls = 5,
  FinishArmwrestling = 6,
  ArmwrestlingLooser = 7,
  Jumping = 8,
  FinishLineBonus = 9,
  FinishBonus = 10,
  FinishLineBoss = 11,
  FinishBoss = 12,
};
std::string_view CameraPosTypesText(CameraPosTypes type);
std::optional<CameraPosTypes> CameraPosTypesFromName(std::string_view name);

struct CameraCfg {
  glm::vec3 cameraPos{0.f};     // main camera, local to the rig
  engine::Ease easePos = engine::Ease::InCubic;
  glm::vec3 cameraRotate{0.f};  // Euler degrees, local to the rig
  engine::Ease easeRotate = engine::Ease::InCubic;
  float tweenTime = 0.5f;
};

struct GameCameraConfig {
  CameraPosTypes type = CameraPosTypes::None;
  CameraCfg cfg;
};

class GameCameraController : public SceneSingleton<GameCameraController> {
 public:
  // Scene data.
  engine::ObjectRef<engine::Camera> mainCamera;
  std::vector<GameCameraConfig> _cameraConfigs;
  engine::Prefab cameraFollower;  // a root carrying a TrackFollower
  std::vector<glm::vec4> finishTabloColors;
  std::vector<engine::ObjectRef<engine::ParticleSystem>> _speedFxs;
  float cameraFollowSpeed = 5.f;

  engine::Camera* MainCamera() const { return mainCamera.Get(); }
  engine::TrackFollower* CurrentCameraFollower() const { return currentCameraFollower_.Get(); }

  // Cancels any running move and tweens the main camera to the view; onUpdate runs on every
  // step of the turn.
  void TransitCamera(CameraPosTypes type, std::function<void()> onUpdate = {});
  void ResetCameraPos();
  void UpdateFollower(float speed, const glm::vec3& pos);
  void UpdateFollowerSpeed(float nextSpeed);
  void StopFollower();
  void UpdateSpeedFX(bool turnOn);
  bool IsSpeedFxOn() const { return isSpeedFxOn_; }
  // Plays or stops every speed-line effect; an equal value does nothing.
  void SetIsSpeedFxOn(bool on);
  glm::vec4 GetTabloColor(int index) const;
  void EnableMainCamera(bool enable);

  void Awake() override;       // registers and takes the level record's camera requests
  void Start() override;       // every manager of the scene has woken: the camera waits at BeforeStart
  void LateUpdate() override;  // after the followers moved this frame
  // A jolt of the rig that fades out; strength is the peak offset in metres, cause names the hit
  // in the trace. A stronger hit during a shake takes over, a weaker one is absorbed.
  void Shake(float strength, std::string_view cause);
  float ShakeStrength() const { return shake_; }
  void OnDestroy() override;

 private:
  void DropFollower();

  engine::ObjectRef<engine::TrackFollower> currentCameraFollower_;
  float shake_ = 0.f;
  float shakeClock_ = 0.f;
  glm::vec3 shakeOffset_{0.f};
  bool isSpeedFxOn_ = true;
};

}  // namespace game
