#include "game/obstacles/particles_pool_object.h"

#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"

namespace game {

const std::vector<engine::ParticleSystem*>& ParticlesPoolObject::PSystems() {
  if (!looked_) {
    _pSystems = gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true);
    looked_ = true;
  }
  return _pSystems;
}

void ParticlesPoolObject::Start() {
  if (playOnStart) OnCreateFromPool();
}

void ParticlesPoolObject::OnCreateFromPool(std::function<void()> onComplete) {
  gameObject()->SetActive(true);
  for (engine::ParticleSystem* ps : PSystems()) {
    ps->Clear();
    ps->Play();
  }
  StopRoutine(lifeRoutine_);
  if (gameObject()->ActiveInHierarchy()) {
    lifeRoutine_ = StartRoutine(Life(std::move(onComplete)));
  } else if (onComplete) {
    onComplete();
  }
}

engine::Routine ParticlesPoolObject::Life(std::function<void()> onComplete) {
  currentTimer = 0.f;
  while (currentTimer < lifeTime) {
    co_await engine::NextFrame();
    currentTimer += engine::Time::DeltaTime();
  }
  OnMoveToPool();
  if (onComplete) onComplete();
}

void ParticlesPoolObject::OnMoveToPool() { gameObject()->SetActive(false); }

}  // namespace game
