#pragma once
// The finish-wall templates (bricks on "LevelStuff", the board, the closed door, the burst
// effect) and the furnisher that puts a finish-wall placer on each slot of the finish row.
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/prefab.h"

namespace content {

// The finish-wall templates for ObstacleManager::_finishWalls, and their burst effect.
std::vector<engine::Prefab> FinishWallTemplates();
const engine::Prefab& FinishWallBurstFx();

// Wall size, shared with whoever lays the road under the row.
inline constexpr float kFinishWallWidth = 10.f;
inline constexpr float kFinishWallHeight = 5.f;

// Makes every FinishWall slot of the level layouts a finish-wall placer, which copies a template
// from ObstacleManager when its segment starts. Call once when the scene is built.
void InstallFinishWallFurnisher();

// Builds one more piece of the walls' shared meshes (a palette's bricks, the closed door); false
// once all are built. The first row copied then costs no more than any later one.
bool WarmFinishWallMeshes();

// Warms the finish-wall meshes one piece a frame once the first level is loaded, while the
// player is still in the menu. Sits next to the LevelManager.
class FinishWallWarmup : public engine::Component {
 public:
  void Start() override;  // the scene has woken

 private:
  engine::Routine Warm();
};

}  // namespace content
