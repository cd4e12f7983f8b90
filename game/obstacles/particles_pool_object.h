#pragma once
// An effect that plays its particles for a fixed time and then switches itself off.
#include <functional>
#include <vector>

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

  ParticlesPoolObject();

  // Ours and our descendants', inactive ones included; looked up once.
  const std::vector<engine::ParticleSystem*>& PSystems();

  // A pick-up's sparkle by its template's name: a copy that has finished (its life switched it
  // off) moves to the spot and plays again as a fresh copy would, so taking food or gems builds
  // nothing once a few copies exist; else a new copy is made and kept for later. The copies sit
  // under one root that outlives scene loads; a load switches off any still playing.
  static engine::GameObject* Spawn(const engine::Prefab& prefab, engine::GameObject* parent);
  // Builds idle copies of `prefab` until `copies` of them exist, so the sparkles of a run are
  // made while its pickups are built, not in the frame something is taken.
  static void Warm(const engine::Prefab& prefab, int copies);
  // Idle and playing copies of the template kept for Spawn.
  static int PooledCopies(const engine::Prefab& prefab);

  void OnCreateFromPool(std::function<void()> onComplete = {});
  void OnMoveToPool();

  void Start() override;
  void LateUpdate() override;  // counts the life down, from the frame after the effect began
  void OnDisable() override;   // whoever switched us off ended the life too

 private:
  std::vector<engine::ParticleSystem*> _pSystems;
  bool looked_ = false;
  // A plain timer rather than a routine: effects start by the dozen and a routine costs a frame.
  bool living_ = false;
  long long lifeStartFrame_ = 0;
  std::function<void()> onComplete_;
};

}  // namespace game
