#pragma once
// An effect that plays its particles for a fixed time and then switches itself off.
#include <functional>
#include <vector>

#include "engine/routine/routine.h"
#include "game/core/base_behaviour.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Prefab;
}  // namespace engine

namespace game {

class ParticlesPoolObject : public BaseBehaviour {
 public:
  float lifeTime = 1.f;
  float currentTimer = 0.f;
  // Plain copies made by obstacles and pickups play once on their own when they start.
  bool playOnStart = false;

  // Ours and our descendants', inactive ones included; looked up once.
  const std::vector<engine::ParticleSystem*>& PSystems();

  // A pick-up's sparkle by its template's name: a copy that has finished (its Life switched it
  // off) moves under `parent` and plays again as a fresh copy would, so taking food or gems builds
  // nothing once a few copies exist; else a new copy is made and kept for later. A copy dies with
  // whatever it sits under, and is then simply made again.
  static engine::GameObject* Spawn(const engine::Prefab& prefab, engine::GameObject* parent);

  void OnCreateFromPool(std::function<void()> onComplete = {});
  void OnMoveToPool();

  void Start() override;

 private:
  engine::Routine Life(std::function<void()> onComplete);

  std::vector<engine::ParticleSystem*> _pSystems;
  bool looked_ = false;
  engine::RoutineHandle lifeRoutine_;
};

}  // namespace game
