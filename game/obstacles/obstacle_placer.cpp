/*
 * Fills a marker in the track with a copied catalog template, either in its own Start or when a
 * queued placer calls it. GenerateObstacle picks the template from the finish walls, the given
 * type or the random pool, and stores the copy before starting it with OnCreateObstacle.
 */
#include "game/obstacles/obstacle_placer.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/track/track_generator.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_manager.h"

namespace game {

void ObstaclePlacer::OnEnable() {
  packSub_ = ObstacleManager::OnEnemyPackChanged.Subscribe(this, &ObstaclePlacer::OnEnemyPackChanged);
}

void ObstaclePlacer::OnDisable() { packSub_.Reset(); }

void ObstaclePlacer::Start() {
  if (!queuedObstacle) GenerateObstacle();
}

void ObstaclePlacer::GenerateObstacle() {
  // The old copy goes first, so a missing manager, a failed spawn draw or an empty catalog leaves
  // the marker bare.
  if (ObstacleBase* old = _currentObject.Get()) engine::Destroy(old->gameObject());
  _currentObject.Reset();
  ObstacleManager* manager = ObstacleManager::Instance();
  if (!manager) {
    engine::Log::Error("ObstaclePlacer '" + gameObject()->Name() + "': no ObstacleManager in the scene; nothing is placed");
    return;
  }
  // The guard lives until the function returns, so the spawn draw, the template choice and the
  // copying all happen within it.
  const engine::SegmentDrawScope draws(gameObject());
  const engine::Prefab* link = nullptr;
  if (isFinishWall) {
    link = manager->GetFinishWall();
  } else if (type != ObstacleType::None) {
    // A chance of 1 always places, although the draw may return exactly 1.
    if (spawnChance < 1.f && !(engine::Random::Value() < spawnChance)) return;
    link = manager->GetObstacleByType(type);
  } else {
    link = manager->GetRandomObstacle();
  }
  if (!link) return;
  engine::GameObject* copy = engine::Instantiate(*link, gameObject());
  if (!copy) return;
  copy->GetTransform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  ObstacleBase* obstacle = copy->GetComponent<ObstacleBase>();
  if (!obstacle) {
    engine::Log::Error("ObstaclePlacer '" + gameObject()->Name() + "': template '" + link->Name() +
                       "' has no ObstacleBase on its root; fix the catalog");
    engine::Destroy(copy);
    return;
  }
  _currentObject = obstacle;
  obstacle->OnCreateObstacle();
}

void ObstaclePlacer::OnEnemyPackChanged() {
  if (type == ObstacleType::EnemyThug || type == ObstacleType::EnemyThugCrab) GenerateObstacle();
}

void ObstaclePlacerQueued::Start() {
  // Stopping the earlier routine keeps two of them from working through the same list.
  StopRoutine(routine_);
  routine_ = StartRoutine(CreateObstacles());
}

engine::Routine ObstaclePlacerQueued::CreateObstacles() {
  co_await engine::NextFrame();
  // The index and size are checked again after each wait, so the list may change between frames.
  // An entry that is gone or not queued still uses up its turn.
  for (std::size_t i = 0; i < _obstaclesList.size(); ++i) {
    if (ObstaclePlacer* p = _obstaclesList[i].Get(); p && p->QueuedObstacle()) p->GenerateObstacle();
    co_await engine::EndOfFrame();
  }
}

}  // namespace game
