#pragma once
// The game camera: a rig that trails a track follower of its own along the road, and the main
// camera under it, tweened between named views.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/event.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/track/track_follower.h"
#include "engine/tween/ease.h"
#include "game/core/scene_singleton.h"

namespace engine {
class GameObject;
}

namespace game {

enum class LevelDataState;
enum class ScreenId;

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

// The camera's place between two views, t in 0..1, both local to the rig. Views frame the rig's
// origin from different sides, so the move goes round it: bearing about the up axis, distance
// from the axis and height each move evenly, and the camera keeps its subject in sight on the way
// instead of cutting across to look at nothing. The bearing turns the short way, but for about
// half a turn, where it goes the way turnSign (+1 or -1, the camera's own turn) says.
glm::vec3 ArcBetween(const glm::vec3& from, const glm::vec3& to, float t, float turnSign);
// Which way (+1 or -1 about the up axis) the shortest turn of heading between two rotations goes.
float TurnSign(const glm::quat& from, const glm::quat& to);
// The camera's turn between two views, t in 0..1: heading the short way and pitch, each evenly,
// and never a roll, so the horizon stays level through a swing.
glm::quat TurnBetween(const glm::quat& from, const glm::quat& to, float t);

struct CameraCfg {
  glm::vec3 cameraPos{0.f};     // main camera, local to the rig
  engine::Ease easePos = engine::Ease::InCubic;
  glm::vec3 cameraRotate{0.f};  // Euler degrees, local to the rig
  engine::Ease easeRotate = engine::Ease::InCubic;
  float tweenTime = 0.5f;
  // An ending that shows the finale's target too: it is taken from halfway between the hero and
  // the target instead of from the hero, so both stay in the picture as the camera swings.
  bool framesTarget = false;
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
  void OnEnable() override;   // joins the level's state, the screens' changes and the hero's fall
  void OnDisable() override;  // leaves them
  void OnDestroy() override;

  // The object a finale wants in view: the next finish wall, the arm-wrestling table, the boss,
  // the safe. localCentre is its middle in its own space. The finale names it when its turn
  // comes; the object's end clears it; none clears it at once.
  void SetFinaleTarget(engine::GameObject* target, const glm::vec3& localCentre);
  engine::GameObject* FinaleTarget() const { return finaleTarget_.Get(); }
  glm::vec3 FinaleTargetCentre() const;
  // The view asked for last, and the hero's middle (its hips, as they move with a ragdoll too).
  CameraPosTypes CurrentView() const { return currentView_; }
  static std::optional<glm::vec3> HeroCentre();

  // Where a world point falls on the main camera's screen: pixels from the top-left corner, and
  // whether it lies inside the picture in front of the lens. None without a camera.
  struct ScreenSpot {
    glm::vec2 pixel{0.f};
    bool visible = false;
  };
  std::optional<ScreenSpot> Project(const glm::vec3& world) const;

  // Game seconds until the camera reaches the view asked for last; 0 once it stands there.
  float SecondsToViewSettled() const;
  // The views of a finale's ending, framed around the hero: they are taken from the hero's feet,
  // wherever the trailing rig had stopped.
  static bool IsHeroEnding(CameraPosTypes type);

  // Seconds between two reports of what the player sees of a finale.
  static constexpr float kHeroViewPeriod = 0.25f;

 private:
  void DropFollower();
  // Stops the follow and moves the rig onto the hero (or halfway to the target), leaving the
  // camera where it is in the world.
  void RebaseRigOnHero(const CameraCfg& cfg);
  // The follow and the shake of this frame.
  void MoveRig();
  void OnLevelStateChanged(LevelDataState state);
  void OnScreenChanged(ScreenId from, ScreenId to);
  void OnHeroFell();
  // One "hero_view" line for the hero and one for the finale's target, where they are.
  void TraceHeroView();

  engine::ObjectRef<engine::TrackFollower> currentCameraFollower_;
  float shake_ = 0.f;
  float shakeClock_ = 0.f;
  glm::vec3 shakeOffset_{0.f};
  bool isSpeedFxOn_ = true;
  CameraPosTypes currentView_ = CameraPosTypes::None;
  double viewSettlesAt_ = 0.0;
  // The move under way. Its tweens capture only the controller and the camera they are bound to
  // (they die with it), so starting one in play needs no heap for their callbacks; a new move
  // kills the old tweens before it overwrites this.
  struct Transit {
    glm::vec3 from{0.f}, to{0.f};
    float turnSign = 1.f;
    glm::quat fromTurn{1.f, 0.f, 0.f, 0.f}, toTurn{1.f, 0.f, 0.f, 0.f};
  } transit_;
  engine::ObjectRef<engine::GameObject> finaleTarget_;
  glm::vec3 finaleTargetCentre_{0.f};
  // From the finish line (or the hero's fall) until an end screen opens, what the camera shows
  // of the hero and the target goes to the trace.
  bool watchingFinale_ = false;
  bool watchingFall_ = false;
  float heroViewClock_ = 0.f;
  engine::Subscription stateSub_;
  engine::Subscription screenSub_;
  engine::Subscription deathSub_;
};

}  // namespace game
