#pragma once
// One wall of the finish row: a board with the coin multiplier the hero earns by getting this far,
// bricks that burst as it pushes through, or a closed door beyond the bought x-up level.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/render/mesh.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/core/base_behaviour.h"
#include "game/level/level_data.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class TextMesh;
}  // namespace engine

namespace game {

class ObstacleBrickWallFinish;

// What the walls ask of the managers around them. Each manager fills its slot when it wakes and
// empties it when it goes; an empty slot skips the step.
struct FinishWallLinks {
  std::function<LevelData*()> currentLevelData;          // LevelManager.CurrentLevelData
  std::function<engine::Color(int)> tabloColor;          // GameCameraController.GetTabloColor
  std::function<void(ObstacleBrickWallFinish*)> playFinishPush;  // PlayerController.PlayFinishPush
  std::function<void()> updateFinishWallSpeed;           // PlayerController.UpdateFinishWallSpeed
  std::function<void(std::string_view)> playAnimationState;  // PlayerController.PlayAnimationState
  std::function<glm::vec3()> interactPosition;           // PlayerController.InteractPosition
  std::function<glm::vec3()> playerPos;                  // PlayerController.PlayerPos
  std::function<glm::vec3()> playerForward;              // PlayerController.PlayerForward
  std::function<void(std::string_view)> playSound;       // SoundManager.PlaySound(key, true, true)
  std::function<void()> playSoftImpact;                  // VibroController; absent: the engine's haptics
};

class ObstacleBrickWallFinish : public BaseBehaviour {
 public:
  static inline FinishWallLinks Links;

  // Template data.
  std::vector<engine::ObjectRef<engine::Rigidbody>> _allBricks;
  engine::ObjectRef<engine::GameObject> wallPlane;  // the board behind the text
  engine::ObjectRef<engine::TextMesh> planeText;
  engine::ObjectRef<engine::GameObject> fullWall;
  engine::ObjectRef<engine::GameObject> bricksRoot;
  engine::ObjectRef<engine::GameObject> blockDoor;
  const engine::Prefab* _fxLink = nullptr;  // burst effect; may be none

  bool isBlockedDOor = false;
  int thisWallIndex = 0;
  float xUp = 0.f;

  bool Interacted() const { return interacted; }
  bool IsWallActivated() const { return isWallActivated; }
  // Shows the loose bricks (true) or the solid wall (false); the current value does nothing.
  void SetIsWallActivated(bool value);
  // Which bricks were knocked loose, in _allBricks order.
  bool IsDroped(std::size_t brick) const { return brick < dropped_.size() && dropped_[brick]; }

  void OnEnable() override;   // joins the level's state and index events
  void OnDisable() override;  // leaves them
  void Update() override;     // turns loose once the hero is near

  // The placer copied us into the row: take the next number and show it, or the closed door.
  void OnCreateObstacle();
  // The hero reached us; acts once.
  void InteractWithObstacle();
  void OnLevelStateChanged(LevelDataState state);
  void OnFinishWallsUpdateIndex(int addToIndex);
  void DropOtherBricks();
  // The level finished at us: what still stands falls forward.
  void OnLastWallHit();

  // "X" and the multiplier with one decimal, halves rounded away from zero: X2.0, X1.5.
  static std::string BoardText(float multiplier);

  static constexpr float kActivateDistance = 30.f;
  static constexpr float kBurstRadius = 2.f;
  static constexpr float kBurstAhead = 4.f;

 private:
  void Block();
  void ShowMultiplier(int index);
  void Burst(const glm::vec3& p);
  void Release(std::size_t brick);
  engine::Routine ColliderOffFor(engine::ObjectRef<engine::Collider> collider, float seconds);

  bool interacted = false;
  bool isWallActivated = true;
  std::vector<bool> dropped_;
  engine::Subscription stateSub_;
  engine::Subscription indexSub_;
};

}  // namespace game
