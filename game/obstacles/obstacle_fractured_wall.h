#pragma once
// Walls of brick, glass, stone, fence, money and gold that burst when the hero has the power.
#include <string_view>
#include <vector>

#include "engine/scene/prefab.h"
#include "game/obstacles/obstacle_base.h"
#include "game/progression/mission_manager.h"

namespace engine {
class GameObject;
}

namespace game {

class Brick;
struct BrickBurst;

class ObstacleFracturedWall : public ObstacleBase {
 public:
  static constexpr float kActivateDistance = 30.f;

  std::vector<engine::ObjectRef<Brick>> _allBricks;
  engine::GameObject* bricksRoot = nullptr;
  engine::GameObject* fullWallRoot = nullptr;  // one solid object while the hero is far
  bool interactOnHit = false;                  // never switched to bricks by distance
  engine::Prefab _fxLink;
  // Template data of the burst's look: the face the pieces come from, and for glass the shards
  // the panes turn into (0: the punched bricks fly off as debris of their own size instead).
  float faceWidth = 10.f;
  float faceHeight = 5.f;
  int shardCount = 0;
  glm::vec4 shardTint{1.f};

  bool IsWallActivated() const { return isWallActivated; }
  // Shows the bricks (true) or the solid wall (false); the current value again does nothing.
  void SetIsWallActivated(bool value);

  void Update() override;
  void OnCreateObstacle() override;
  void InteractWithObstacle() override;
  void InteractWithEnemyBody(const glm::vec3& pos, float maxVelocity) override;

  void DropOtherBricks();
  void PlaySounds();
  void UpdateMissionValues(bool withEnemyBody);

 private:
  void PlaceFx(glm::vec3 p);
  // Throws the punched bricks; the player sees them leave as debris of their own size (glass: the
  // whole pane set as shards), drawn by the run's debris pool.
  void Smash(const BrickBurst& burst);

  bool isWallActivated = true;
};

// "PM_WallBrick" and the like, empty for kinds without a wall sound.
std::string_view FracturedWallSound(ObstacleType type);
// The mission the hero counts by breaking the wall, None for none.
MissionType FracturedWallMission(ObstacleType type);

}  // namespace game
