#pragma once
// One wall of the finish row: a board with the coin multiplier the hero earns by getting this far,
// bricks that burst as it pushes through, or a closed door beyond the bought x-up level.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/render/mesh.h"
#include "engine/routine/routine.h"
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

// One brick as the template lays it: its centre in the wall, its box and its look.
struct FinishWallBrickSlot {
  glm::vec3 centre{0.f};
  glm::vec3 size{1.f};
  engine::MeshPtr mesh;
};

class ObstacleBrickWallFinish : public ObstacleBase, public FinishWallHook {
 public:
  // Template data.
  // Filled as the bricks are laid: in slot order, every one of them before the wall turns loose.
  std::vector<engine::ObjectRef<Brick>> _allBricks;
  // Shared by every wall of a palette; laid under bricksRoot a few a frame, so copying a row of
  // walls costs no more than their solid faces.
  std::shared_ptr<const std::vector<FinishWallBrickSlot>> brickSlots;
  int brickLayer = 0;
  engine::ObjectRef<engine::GameObject> wallPlane;  // the board behind the text
  engine::ObjectRef<engine::TextMesh> planeText;
  engine::ObjectRef<engine::GameObject> fullWall;
  engine::ObjectRef<engine::GameObject> bricksRoot;
  engine::ObjectRef<engine::GameObject> blockDoor;
  engine::Prefab _fxLink;  // burst effect; may be empty
  glm::vec3 viewCentre{0.f, 2.5f, 0.f};  // the wall's middle, where the camera is asked to look

  bool isBlockedDOor = false;
  int thisWallIndex = 0;
  float xUp = 0.f;

  // The hero burst the wall of this number and runs on to the next.
  static inline engine::Event<int> OnFinishWallPassed;

  bool IsWallActivated() const { return isWallActivated; }
  // Shows the loose bricks (true) or the solid wall (false); the current value does nothing.
  void SetIsWallActivated(bool value);

  void OnEnable() override;   // joins the level's state and index events
  void Start() override;      // starts laying the bricks, a few a frame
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

  // Lays up to `count` more bricks; true once every slot has its brick.
  bool LayBricks(int count);
  void LayAllBricks() { LayBricks(static_cast<int>(brickSlots ? brickSlots->size() : 0)); }
  bool BricksLaid() const { return !brickSlots || _allBricks.size() >= brickSlots->size(); }

  // "X" and the multiplier with one decimal, halves rounded away from zero: X2.0, X1.5.
  static std::string BoardText(float multiplier);
  // The run's current level record; none outside the Main scene or between levels.
  static LevelData* CurrentLevel();

  // The last punch plays in slow motion for a moment of real time. A tenth of a second of game
  // time in all, a whole number of frames and physics steps, so the game clock keeps its phase
  // and a run plays on exactly as it would have.
  static constexpr float kLastPunchTimeScale = 0.25f;
  static constexpr float kLastPunchSeconds = 0.4f;

  static constexpr float kActivateDistance = 30.f;
  static constexpr float kBurstRadius = 2.f;
  static constexpr float kBurstAhead = 4.f;
  // Bricks laid a frame by all walls together: a row of fifteen open walls is laid in under a
  // second, long before the hero gets near it.
  static constexpr int kBricksPerFrame = 24;

 private:
  void Block();
  void ShowMultiplier(int index);
  void TweenBoardAlpha(float to);
  // The camera watches this wall: the hero runs at it next, or it was the last.
  void NameAsCameraTarget();
  void OnWallPassed(int index);
  engine::Routine LastPunchBeat();
  engine::Routine LayBricksOverFrames();
  // Back to normal speed, unless someone else (a pause) took the clock meanwhile.
  void EndLastPunchBeat();

  bool isWallActivated = true;
  bool inLastPunchBeat_ = false;
  engine::Subscription stateSub_;
  engine::Subscription indexSub_;
  engine::Subscription passedSub_;
};

}  // namespace game
