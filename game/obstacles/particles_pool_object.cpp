#include "game/obstacles/particles_pool_object.h"

#include <algorithm>
#include <string>

#include "engine/core/event.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"

namespace game {

namespace {

struct PooledCopy {
  std::string name;  // of the template it was made from
  engine::ObjectRef<ParticlesPoolObject> fx;
  glm::vec3 position{0.f}, scale{1.f};  // its pose under the parent it was made under
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

struct Pool {
  // Weak references only: a copy that something destroyed is skipped and its slot reused.
  std::vector<PooledCopy> copies;
  engine::ObjectRef<engine::GameObject> root;
  engine::Subscription sceneLoaded;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

// A sparkle still playing when its scene goes would otherwise finish over the next one.
void SwitchOffPlaying(const std::string&) {
  for (PooledCopy& entry : ThePool().copies)
    if (ParticlesPoolObject* fx = entry.fx.Get(); fx && fx->gameObject()->ActiveSelf()) fx->OnMoveToPool();
}

engine::GameObject* PoolRoot() {
  Pool& pool = ThePool();
  if (engine::GameObject* root = pool.root.Get(); root && !root->IsPendingDestroy()) return root;
  engine::GameObject* root = engine::GameObject::Create("ParticlesPool");
  root->DontDestroyOnLoad();
  pool.root = engine::ObjectRef<engine::GameObject>(root);
  if (!pool.sceneLoaded.Active()) pool.sceneLoaded = engine::SceneManager::OnSceneLoaded.Subscribe(&SwitchOffPlaying);
  return root;
}

// A new copy as Instantiate under `parent` makes it, then moved to the pool's root where it stays.
ParticlesPoolObject* MakeCopy(const engine::Prefab& prefab, engine::GameObject* parent, engine::GameObject*& made) {
  made = engine::Instantiate(prefab, parent);
  auto* fx = made ? made->GetComponent<ParticlesPoolObject>() : nullptr;
  if (!fx) return nullptr;
  engine::Transform& t = made->GetTransform();
  PooledCopy copy{prefab.Name(), engine::ObjectRef<ParticlesPoolObject>(fx), t.LocalPosition(), t.LocalScale(),
                  t.LocalRotation()};
  t.SetParent(&PoolRoot()->GetTransform(), true);
  std::vector<PooledCopy>& copies = ThePool().copies;
  auto dead = std::find_if(copies.begin(), copies.end(), [](const PooledCopy& e) { return !e.fx.Get(); });
  if (dead != copies.end())
    *dead = std::move(copy);
  else
    copies.push_back(std::move(copy));
  return fx;
}

}  // namespace

ParticlesPoolObject::ParticlesPoolObject() {
  // Effects carry one or two systems: the lookup then fills room taken while the effect is built.
  _pSystems.reserve(4);
}

engine::GameObject* ParticlesPoolObject::Spawn(const engine::Prefab& prefab, engine::GameObject* parent) {
  if (!parent) return engine::Instantiate(prefab, parent);
  for (PooledCopy& entry : ThePool().copies) {
    ParticlesPoolObject* fx = entry.fx.Get();
    if (!fx || entry.name != prefab.Name()) continue;
    engine::GameObject* g = fx->gameObject();
    if (g->ActiveSelf() || g->IsPendingDestroy()) continue;
    // Placed where a new copy under `parent` would stand.
    const engine::Transform& under = parent->GetTransform();
    engine::Transform& t = g->GetTransform();
    t.SetPosition(under.TransformPoint(entry.position));
    t.SetRotation(under.Rotation() * entry.rotation);
    const glm::vec3 holder = t.Parent() ? t.Parent()->LossyScale() : glm::vec3(1.f);
    t.SetLocalScale(entry.scale * under.LossyScale() / holder);
    // As new: nothing in flight, the emission clock and bursts from the start.
    for (engine::ParticleSystem* ps : fx->PSystems()) ps->Stop(true);
    fx->OnCreateFromPool();
    return g;
  }
  engine::GameObject* made = nullptr;
  MakeCopy(prefab, parent, made);
  return made;
}

void ParticlesPoolObject::Warm(const engine::Prefab& prefab, int copies) {
  if (!prefab.Valid()) return;
  for (int have = PooledCopies(prefab); have < copies; ++have) {
    engine::GameObject* made = nullptr;
    ParticlesPoolObject* fx = MakeCopy(prefab, PoolRoot(), made);
    if (!fx) {
      if (made) engine::Destroy(made);
      return;
    }
    fx->OnMoveToPool();
  }
}

int ParticlesPoolObject::PooledCopies(const engine::Prefab& prefab) {
  int n = 0;
  for (const PooledCopy& entry : ThePool().copies)
    if (ParticlesPoolObject* fx = entry.fx.Get(); fx && !fx->gameObject()->IsPendingDestroy() && entry.name == prefab.Name())
      ++n;
  return n;
}

const std::vector<engine::ParticleSystem*>& ParticlesPoolObject::PSystems() {
  if (!looked_) {
    _pSystems.clear();
    gameObject()->GetComponentsInChildren<engine::ParticleSystem>(_pSystems, true);
    looked_ = true;
  }
  return _pSystems;
}

void ParticlesPoolObject::Start() {
  // A pooled copy sent out before its first frame is already playing.
  if (playOnStart && !living_) OnCreateFromPool();
}

void ParticlesPoolObject::OnCreateFromPool(std::function<void()> onComplete) {
  gameObject()->SetActive(true);
  for (engine::ParticleSystem* ps : PSystems()) {
    ps->Clear();
    ps->Play();
  }
  if (gameObject()->ActiveInHierarchy()) {
    living_ = true;
    currentTimer = 0.f;
    lifeStartFrame_ = engine::Time::FrameCount();
    onComplete_ = std::move(onComplete);
  } else {
    living_ = false;
    onComplete_ = nullptr;
    if (onComplete) onComplete();
  }
}

void ParticlesPoolObject::LateUpdate() {
  if (!living_ || engine::Time::FrameCount() == lifeStartFrame_) return;
  currentTimer += engine::Time::DeltaTime();
  if (currentTimer < lifeTime) return;
  std::function<void()> done = std::move(onComplete_);
  onComplete_ = nullptr;
  OnMoveToPool();
  if (done) done();
}

void ParticlesPoolObject::OnDisable() {
  living_ = false;
  onComplete_ = nullptr;
}

void ParticlesPoolObject::OnMoveToPool() { gameObject()->SetActive(false); }

}  // namespace game
