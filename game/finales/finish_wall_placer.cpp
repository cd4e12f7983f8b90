/*
 * Each laid segment asks for one finish wall: a template is drawn at random, copied under this
 * object and told to set itself up. A missing level, an empty list or an unusable template is
 * logged and gives null.
 */
#include "game/finales/finish_wall_placer.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "game/finales/obstacle_brick_wall_finish.h"

namespace game {

void FinishWallPlacer::OnSegmentCreated(engine::TrackSegment&) { Place(); }

ObstacleBrickWallFinish* FinishWallPlacer::Place() {
  const auto& links = ObstacleBrickWallFinish::Links;
  LevelData* level = links.currentLevelData ? links.currentLevelData() : nullptr;
  if (!level) {
    engine::Log::Error("FinishWallPlacer: no current level; no finish wall placed. "
                       "Fill ObstacleBrickWallFinish::Links.currentLevelData");
    return nullptr;
  }
  // The wall raises finishWallSpawned itself in OnCreateObstacle, so with a limit of 15 and 14
  // spawned this call still places one and the next returns null.
  if (level->finishWallSpawned >= level->MaxWallsSpawn) return nullptr;
  if (_finishWalls.empty()) {
    engine::Log::Error("FinishWallPlacer: no finish-wall templates; add them to _finishWalls");
    return nullptr;
  }
  const engine::Prefab* tpl = _finishWalls[engine::Random::Range(0, static_cast<int>(_finishWalls.size()))];
  auto* wall = tpl ? engine::Instantiate<ObstacleBrickWallFinish>(*tpl, gameObject()) : nullptr;
  if (!wall) {
    engine::Log::Error("FinishWallPlacer: template '" + (tpl ? tpl->Name() : std::string("none")) +
                       "' has no ObstacleBrickWallFinish on its root");
    return nullptr;
  }
  wall->OnCreateObstacle();
  return wall;
}

}  // namespace game
