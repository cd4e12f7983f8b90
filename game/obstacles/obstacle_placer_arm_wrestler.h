#pragma once
// Places the arm-wrestling opponent behind his brick wall; at the finish line he runs at the
// wall, punches it apart and walks to his place at the table, which follows the hero's power.
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/object.h"
#include "game/character/animator_state.h"
#include "game/obstacles/obstacle_placer.h"

namespace engine {
class GameObject;
}

namespace game {

class Brick;
class ObstacleEnemyArmwrestler;
enum class LevelDataState;

class ObstaclePlacerArmWrestler : public ObstaclePlacer {
 public:
  static constexpr float kMoveTime = 0.7f;
  static constexpr float kLayoutTime = 1.f;
  static constexpr float kBlowRadius = 2.f;
  static constexpr float kBlowHeight = 3.f;
  static constexpr float kBlowForce = 10.f;

  // Scene data.
  engine::ObjectRef<engine::GameObject> finalPos;       // his place at the table
  engine::ObjectRef<engine::GameObject> startPosition;  // where he waits
  engine::ObjectRef<engine::GameObject> wallPosition;   // where he punches
  std::vector<PowerTransformConfigs> _transformConfigs;  // for finalPos
  std::vector<engine::ObjectRef<Brick>> _allBricks;
  engine::ObjectRef<engine::GameObject> bricksRoot;
  engine::ObjectRef<engine::GameObject> fullWallRoot;

  ObstaclePlacerArmWrestler() { type = ObstacleType::EnemyArmwrestler; }

  bool IsWallActivated() const { return isWallActivated; }
  // Loose bricks (true) or the solid wall (false); the current value again does nothing.
  void SetIsWallActivated(bool value);
  ObstacleEnemyArmwrestler* wrestler() const;

  void OnEnable() override;   // follows the power and the level state
  void OnDisable() override;  // stops following them
  void Start() override;      // places him unless queued, then takes the power's layout
  void GenerateObstacle() override;

  void OnPowerProgressChanged(float amount);
  void OnLevelStateChanged(LevelDataState state);
  void BlowWall();

 private:
  void WalkToTable();

  bool isWallActivated = true;
  engine::Subscription powerSub_;
  engine::Subscription levelSub_;
};

}  // namespace game
