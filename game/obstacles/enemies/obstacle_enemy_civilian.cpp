/*
 * Keeps a roadside figure cheering without end: creation readies the animator, turns it to the
 * oncoming hero, seeds its own random stream and starts the first cheer, whose end callback starts
 * the next.
 */
#include "game/obstacles/enemies/obstacle_enemy_civilian.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/enemies/enemy_common.h"

namespace game {

void ObstacleEnemyCivilian::OnCreateObstacle() {
  EnemyWorld::PrepareAnimationStates(animator);
  EnemyWorld::FaceOncomingHero(*transform());
  cheers_ = CosmeticRandom(engine::Random::NextU64());
  PlayCheer();
  if (animator) animator->SetLayerMask(1, _actionMask);
}

void ObstacleEnemyCivilian::PlayAnimationState(AnimatorState nextState, std::function<void()> endAction) {
  EnemyWorld::PlayAnimationState(animator, nextState, std::move(endAction));
}

void ObstacleEnemyCivilian::PlayCheer() {
  if (cheerState.empty()) {
    engine::Log::Warning("ObstacleEnemyCivilian '" + gameObject()->Name() + "': cheerState is empty; the civilian stands still. Fill it in the template");
    return;
  }
  // The index has to stay below the size: with three cheers, 0, 1 or 2. The same cheer can come
  // twice running.
  const AnimatorState cheer = cheerState[static_cast<std::size_t>(cheers_.Range(0, static_cast<int>(cheerState.size())))];
  PlayAnimationState(cheer, [this] { PlayCheer(); });
}

}  // namespace game
