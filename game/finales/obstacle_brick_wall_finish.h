#pragma once
// One wall of the finish row: a board with the coin multiplier the hero earns by getting this far,
// bricks that burst as it pushes through, or a closed door beyond the bought x-up level.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/character/trigger_hooks.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_base.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine

namespace game {

class Brick;

class ObstacleBrickWallFinish : public ObstacleBase, public FinishWallHook {
 public:
  // Template data.
  std::vector<engine::ObjectRef<Brick>> _allBricks;
  engine::ObjectRef<engine::GameObject> wallPlane;  // the board behind the text
  engine::ObjectRef<engine::TextMesh> planeText;
  engine::ObjectRef<engine::GameObject> fullWall;
  engine::ObjectRef<engine::GameObject> bricksRoot;
  engine::ObjectRef<engine::GameObject> blockDoor;
  engine::Prefab _fxLink;  // burst effect; may be empty

  bool isBlockedDOor = false;
  int thisWallIndex = 0;
  float xUp = 0.f;

  bool IsWallActivated() const { return isWallActivated; }
  // Shows the loose bricks (true) or the solid wall (false); the current value does nothing.
  void SetIsWallActivated(bool value);

  void OnEnable() override;   // joins the level's state and index events
  void OnDisable() override;  // leaves them
  void Update() override;     // turns loose once the hero is near

  // The placer copied us into the row: take the next number and show it, or the closed door.
  void OnCreateObstacle() override;
  // The hero reached us; acts once.
  void InteractWithObstacle() override;
  void OnLevelStateChanged(LevelDataState state);
  void OnFinishWallsUpdateIndex(int addToIndex);
  void DropOtherBricks();
  // The level finished at us: what still stands falls forward.
  void OnLastWallHit() override;

  // "X" and the multiplier with one decimal, halves rounded away from zero: X2.0, X1.5.
  static std::string BoardText(float multiplier);
  // The run's current level record; none outside the Main scene or between levels.
  static LevelData* CurrentLevel();

  static constexpr float kActivateDistance = 30.f;
  static constexpr float kBurstRadius = 2.f;
  static constexpr float kBurstAhead = 4.f;

 private:
  void Block();
  void ShowMultiplier(int index);
  void TweenBoardAlpha(float to);

  bool isWallActivated = true;
  engine::Subscription stateSub_;
  engine::Subscription indexSub_;
};

}  // namespace game
