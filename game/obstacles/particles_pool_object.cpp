#include "game/obstacles/particles_pool_object.h"

#include <algorithm>
#include <string>

#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/transform.h"

namespace game {

namespace {

struct PooledCopy {
  std::string name;  // of the template it was made from
  engine::ObjectRef<ParticlesPoolObject> fx;
  glm::vec3 position{0.f}, scale{1.f};  // its pose under the parent it was made under
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

std::vector<PooledCopy>& Pool() {
  // Weak references only: a copy belongs to the scene it sits in, and a dead one is skipped.
  static std::vector<PooledCopy> pool;
  return pool;
}

engine::GameObject* TopOf(engine::GameObject* g) {
  while (g->Parent()) g = g->Parent();
  return g;
}

}  // namespace

engine::GameObject* ParticlesPoolObject::Spawn(const engine::Prefab& prefab, engine::GameObject* parent) {
  if (!parent) return engine::Instantiate(prefab, parent);
  std::vector<PooledCopy>& pool = Pool();
  for (PooledCopy& entry : pool) {
    ParticlesPoolObject* fx = entry.fx.Get();
    if (!fx || entry.name != prefab.Name()) continue;
    engine::GameObject* g = fx->gameObject();
    if (g->ActiveSelf() || g->IsPendingDestroy()) continue;
    // Placed where a new copy under `parent` would stand.
    const engine::Transform& under = parent->GetTransform();
    engine::Transform& t = g->GetTransform();
    t.SetParent(&TopOf(parent)->GetTransform(), false);
    t.SetPosition(under.TransformPoint(entry.position));
    t.SetRotation(under.Rotation() * entry.rotation);
    t.SetLocalScale(entry.scale * under.LossyScale() / t.Parent()->LossyScale());
    // As new: nothing in flight, the emission clock and bursts from the start.
    for (engine::ParticleSystem* ps : fx->PSystems()) ps->Stop(true);
    fx->OnCreateFromPool();
    return g;
  }
  engine::GameObject* g = engine::Instantiate(prefab, parent);
  auto* fx = g ? g->GetComponent<ParticlesPoolObject>() : nullptr;
  if (!fx) return g;
  engine::Transform& t = g->GetTransform();
  PooledCopy copy{prefab.Name(), engine::ObjectRef<ParticlesPoolObject>(fx), t.LocalPosition(), t.LocalScale(), t.LocalRotation()};
  // Kept at the top of the scene, where it outlives the road piece it was taken on; a move under
  // a new piece of road each time would also grow that piece's list of children.
  t.SetParent(&TopOf(parent)->GetTransform(), true);
  auto dead = std::find_if(pool.begin(), pool.end(), [](const PooledCopy& e) { return !e.fx.Get(); });
  if (dead != pool.end())
    *dead = std::move(copy);
  else
    pool.push_back(std::move(copy));
  return g;
}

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
