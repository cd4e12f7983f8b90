#pragma once
// The hero: runs the track on its follower at the speed its power sets, steers by drags, jumps,
// slows, falls, rages, grows with power and moves through its states to one of the endings.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/animation_player.h"
#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "game/core/base_behaviour.h"
#include "engine/scene/object.h"
#include "engine/tween/curve.h"
#include "game/character/animator_state.h"

namespace engine {
class CapsuleCollider;
class GameObject;
class MeshRenderer;
class Rigidbody;
class TrackFollower;
}  // namespace engine

namespace game {
enum class CameraPosTypes;
class AnimationEventTrigger;
class CharacterOutfit;
class FinishWallHook;
class MuscleIKPuppet;
class PlayerBodyScaler;
class RagdollHelper;
class VisualPunch;

class PlayersCharacter : public BaseBehaviour {
 public:
  enum class PlayerState {
    None = 0,
    Following = 1,
    HitObstacle = 2,  // never entered
    Death = 3,
    FinalDance = 4,
    FinishLine = 5,
    ArmWrestlingTable = 6,
    FinalFlex = 7,
    ArmWrestlingLoose = 8,
    BonusStart = 9,
    BossStart = 10,
  };

  static inline engine::Event<> OnPlayerDead;
  static inline engine::Event<bool> OnRageActivated;
  // A drag while the hero still waits at the start; the main screen answers with StartLevelClicked.
  static inline engine::Event<> OnFirstSwipe;

  // Set by the template.
  engine::TrackFollower* worldRunner = nullptr;
  engine::GameObject* rotateRoot = nullptr;
  engine::GameObject* scaleRoot = nullptr;
  engine::GameObject* progressRoot = nullptr;
  engine::GameObject* toolSocket = nullptr;
  VisualPunch* bodyPunch = nullptr;  // may be none (opponents, bare tests)
  engine::GameObject* trailRoot = nullptr;
  engine::GameObject* rageFxRoot = nullptr;
  engine::CapsuleCollider* mainCollider = nullptr;
  engine::Rigidbody* capsuleBody = nullptr;  // the physics body on scaleRoot
  engine::AnimationPlayer* animator = nullptr;
  engine::AnimationPlayer* constraintsAnimator = nullptr;  // drives the hands at the wrestling table
  MuscleIKPuppet* puppet = nullptr;
  engine::BoneMask _actionMask;
  std::vector<engine::MeshRenderer*> _blendRenderers;
  bool useHeels = false;

  float maxRotateOffset = 20.f;
  float rotateSpeed = 0.5f;
  float rotateToZeroSpeed = 1.f;
  float rotateDelta = 7.f;
  glm::vec2 minMaxX{-4.f, 4.f};

  // --- lifecycle
  void Awake() override;      // finds the ragdoll bones, scalers, outfit and foot events once
  void OnEnable() override;   // plays BeforeStart, masks layer 1, joins the level's power event
  void OnDisable() override;  // leaves it; routines are stopped by the engine
  void Update() override;     // the steering step
  void FixedUpdate() override;

  // Right after PlayerController created the hero.
  void OnCreateCharacter();

  // --- states
  PlayerState CurrentPlayerState() const { return currentPlayerState; }
  // Runs the entry action of the new state; setting the current state does nothing.
  void SetCurrentPlayerState(PlayerState next);
  void LevelFailed(bool instantRagdoll, bool withRagdollForce);
  void LevelFinished();
  void FinishLine() { SetCurrentPlayerState(PlayerState::FinishLine); }

  bool IsRageActive() const { return isRageActive; }
  // Starts or ends the rage; setting the current value does nothing.
  void SetIsRageActive(bool active);
  void StopRageRoutine() { StopRoutine(rageRoutine_); }

  // While raging only RageCyclone plays; other requests are refused and their action never runs.
  void PlayAnimationState(AnimatorState next, std::function<void()> endAction = {});
  // `wall` is the finish wall's component (it implements FinishWallHook), or null.
  void PlayFinishPush(engine::Component* wall);
  void GenerateToolByType(int toolType);
  void CleanTool();
  engine::GameObject* GeneratedTool() const { return generatedTool_.Get(); }
  void EnableTrail(bool enable);

  // --- finale reactions (the finale games call these through their events)
  void OnWrestlingStarted();  // Started or PrepareToStart
  void OnWrestlingWinner();
  void OnWrestlingLooser();
  void OnWrestlingProgress(float amount);
  void OnRevive();
  void OnBonusComplete();
  void OnBossComplete();
  // The body upgrade was bought: the new size at once, and a short pop of the drawn body.
  void OnUpgradeBodyScale();

  // --- movement
  // The steering input: the finger's movement since the previous frame.
  void TranslateAB(glm::vec2 magnitude);
  void Translate(const glm::vec3& v) { TranslateWorld(v); }
  void TranslateWorld(glm::vec3 v);
  glm::vec2 GetPlayerOffset() const;
  void Slow(float slowSpeed, bool turnOn);
  void Jump(const engine::Curve& jumpCurve, float jumpTime, float jumpSpeed);
  bool IsGravityOn() const { return isGravityOn; }
  void SetIsGravityOn(bool on);
  bool IsPowerProgressLocked() const { return isPowerProgressLocked_; }
  void UpdateFinishWallSpeed();
  float CalculateFinishWallsSpeed() const;
  float PlayerFinishLineSpeed() const;
  float FollowSpeed() const;
  float NextYRotate() const { return nextYRotate; }
  glm::vec3 RemainingDelta() const { return remainingDelta; }

  // The new power progress 0..1: speed, body growth and run-clip speed.
  void OnPowerProgressChanged(float amount);

  // --- body
  void OnCharacterScale();
  float PrevProgress() const { return prevProgress; }
  void SetPrevProgress(float p) { prevProgress = p; }
  void ApplyMuscleProgress(float p);
  float AnimationProgress() const { return progress; }
  CharacterOutfit* Outfit() const { return outfit_; }
  const std::vector<RagdollHelper*>& RagdollBodies() const { return ragdolls_; }

 private:
  engine::Routine RageRoutine();
  engine::Routine SlowRoutine();
  engine::Routine JumpRoutine(float jumpTime, float jumpSpeed);
  engine::Routine NewScales(float toValue);
  void SetFollowSpeed(float speed);
  void DeathRagdoll();
  void FaceMainCamera();
  // One entry action per state; EnterState picks it.
  void EnterState(PlayerState state);
  void EnterIdle();
  void EnterFollowing();
  void EnterDeath();
  void EnterFinishLine();
  void EnterWrestlingTable();
  void EnterWrestlingLoss();
  void EnterFinalDance();
  void EnterFinalFlex();
  void TransitCameraFacingIt(CameraPosTypes view);
  StatePlayRules HeroRules() const;
  // Every clip the hero's tables can start, bound before the run so that playing them allocates nothing.
  void PrepareAnimations();

  PlayerState currentPlayerState = PlayerState::None;
  bool isRageActive = false;
  bool instantRagdollDeath = false;
  bool ragdollForceForward = false;
  float progress = 0.3f;
  float prevProgress = 0.3f;
  bool isGravityOn = false;
  bool isPowerProgressLocked_ = false;
  glm::vec3 remainingDelta{0.f};
  glm::vec3 NextXVector{0.f};
  float nextYRotate = 0.f;

  engine::RoutineHandle rageRoutine_;
  engine::RoutineHandle slowRoutine_;
  engine::RoutineHandle jumpRoutine_;
  // The jump under way reads its arc from here: copied into kept storage, a jump in play
  // allocates nothing once the first has been made.
  engine::Curve jumpCurve_;
  engine::RoutineHandle growRoutine_;
  engine::RoutineHandle deathInvoke_;

  engine::ObjectRef<engine::GameObject> generatedTool_;
  // Tools put away rather than destroyed, one per type, so picking one up again in play builds
  // nothing.
  struct KeptTool {
    int type = 0;
    engine::ObjectRef<engine::GameObject> tool;
  };
  std::vector<KeptTool> keptTools_;
  int generatedToolType_ = 0;
  void WarmTools();
  engine::ObjectRef<engine::Component> lastFinishWall_;
  engine::AnimationState* ikState_ = nullptr;
  glm::vec3 savedPos_{0.f};
  glm::quat savedRot_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 savedScale_{1.f};

  std::vector<RagdollHelper*> ragdolls_;
  std::vector<PlayerBodyScaler*> scalers_;
  CharacterOutfit* outfit_ = nullptr;
  std::vector<AnimationEventTrigger*> footEvents_;
  engine::Subscription powerSub_;
};

const char* Name(PlayersCharacter::PlayerState state);

}  // namespace game
