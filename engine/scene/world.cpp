/*
 * Owns the root objects and drives components from waking to destruction. Objects made during a
 * build wait in the wake queue; enabled components sit in live_, get their Start from RunStarts,
 * and are then reached by the update passes. Destruction is queued and carried out by
 * FlushDestroys, or at once by FreeNow when no pass is running. Hooks may change any of these
 * lists while they are being walked, so loops go by index, removals from live_ leave holes, and
 * queues are swapped out before use.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <utility>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/routine/routine_scheduler.h"

namespace engine {

World& World::Instance() {
  // Never destroyed: objects freed at exit would call back into a torn-down singleton.
  static World* w = new World();
  return *w;
}

void World::AddRoot(std::unique_ptr<GameObject> obj) { roots_.push_back(std::move(obj)); }

// Hands ownership to the caller; an object that is not a root gives nullptr and leaves the list
// alone.
std::unique_ptr<GameObject> World::DetachRoot(GameObject* obj) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == obj) {
      auto out = std::move(*it);
      roots_.erase(it);
      return out;
    }
  }
  return nullptr;
}

std::size_t World::ObjectCount() const {
  std::size_t n = 0;
  std::vector<const GameObject*> stack;
  for (auto& r : roots_) stack.push_back(r.get());
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    ++n;
    for (auto& c : g->Children()) stack.push_back(c.get());
  }
  return n;
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
  ENGINE_CHECK_SKIP(buildDepth_ > 0, "World::EndBuild without BeginBuild; pair every EndBuild with one BeginBuild");
  if (--buildDepth_ > 0) return;
  // Creation order wakes parents before children and earlier siblings first.
  for (std::size_t i = 0; i < wakeQueue_.size(); ++i) {
    // Queue entries are references, so an object freed by an earlier hook shows up as null here.
    GameObject* g = wakeQueue_[i].Get();
    if (!g || g->IsPendingDestroy() || !g->ActiveInHierarchy()) continue;
    // The size is read again each round because an Awake may add components to this object.
    for (std::size_t k = 0; k < g->components_.size(); ++k) {
      Component* c = g->components_[k].get();
      if (c->destroyed_ || !g->ActiveInHierarchy()) continue;
      if (!c->awakened_) {
        // Raised before the call: an Awake that runs its own BeginBuild/EndBuild pair walks this
        // queue again from the start and must not wake this component twice.
        c->awakened_ = true;
        c->Awake();
      }
      // Checked after Awake, which may have disabled the component or deactivated its object.
      if (c->enabled_ && g->ActiveInHierarchy()) c->RunEnable();
    }
  }
  wakeQueue_.clear();
}

void World::QueueWake(GameObject* obj) {
  // Only drops a repeat of the last entry; for other repeats, awakened_ still keeps Awake to one
  // call.
  if (!wakeQueue_.empty() && wakeQueue_.back().Get() == obj) return;
  wakeQueue_.push_back(obj);
}

// liveIndex_ is the component's slot in live_, or negative when it is not live, so UnmarkLive
// needs no search.
void World::MarkLive(Component* c) {
  c->liveIndex_ = static_cast<int>(live_.size());
  live_.push_back(c);
}

void World::UnmarkLive(Component* c) {
  if (c->liveIndex_ < 0) return;
  // The slot is emptied, not erased, so a running walk keeps its place: [A, B, C] without B is [A,
  // null, C] with one hole.
  live_[static_cast<std::size_t>(c->liveIndex_)] = nullptr;
  c->liveIndex_ = -1;
  ++liveHoles_;
}

void World::QueueStart(Component* c) {
  if (c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.push_back(c);
}

// Closes the holes in order once no walk is running: [A, null, C] becomes [A, C] and C's
// liveIndex_ goes from 2 to 1. The write position never passes the read position, so it can work
// in place.
void World::Compact() {
  if (liveHoles_ == 0 || iterating_ > 0) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < live_.size(); ++i) {
    if (Component* c = live_[i]) {
      c->liveIndex_ = static_cast<int>(out);
      live_[out++] = c;
    }
  }
  live_.resize(out);
  liveHoles_ = 0;
}

template <class F>
void World::ForEachLive(F&& f) {
  // A count rather than a flag, so that a nested walk ending does not let Compact move slots under
  // the outer one.
  ++iterating_;
  // Components enabled during the pass join at the end and are reached in the same pass only once
  // they have started; reading live_[i] each time survives growth of the vector.
  for (std::size_t i = 0; i < live_.size(); ++i) {
    Component* c = live_[i];
    if (c && c->started_) f(c);
  }
  --iterating_;
  Compact();
}

void World::RunStarts() {
  if (startQueue_.empty()) return;
  // The queue and its spare trade buffers, so a frame that starts components allocates nothing
  // once both have grown; what a Start queues lands in the fresh queue for the next call.
  std::vector<ObjectRef<Component>> batch = std::exchange(startQueue_, std::move(startSpare_));
  startQueue_.clear();
  for (auto& ref : batch) {
    Component* c = ref.Get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || c->destroyed_) continue;
    if (c->liveIndex_ < 0) continue;  // disabled before it started: queued again on enable
    // Raised before Start, so a component queued again from inside its own Start is skipped by the
    // test above in the next batch.
    c->started_ = true;
    c->Start();
  }
  batch.clear();
  startSpare_ = std::move(batch);
}

void World::RunFixedUpdate() {
  ForEachLive([](Component* c) { c->FixedUpdate(); });
}
void World::RunUpdate() {
  ForEachLive([](Component* c) { c->Update(); });
}
void World::RunLateUpdate() {
  ForEachLive([](Component* c) { c->LateUpdate(); });
}

// Marks the target pending at once but frees it in FlushDestroys. isObject must match the real
// type, since it alone picks the cast.
void World::QueueDestroy(Object* obj, bool isObject) {
  if (isObject) {
    auto* g = static_cast<GameObject*>(obj);
    g->pendingDestroy_ = true;
    destroyObjects_.push_back(g);
  } else {
    auto* c = static_cast<Component*>(obj);
    c->pendingDestroy_ = true;
    destroyComponents_.push_back(c);
  }
}

// Only live components get OnDisable, and each leaves live_ before its hook runs. Parents come
// before children.
void World::DisableTree(GameObject* g) {
  for (std::size_t i = 0; i < g->Components().size(); ++i) {
    Component* c = g->Components()[i].get();
    if (c->liveIndex_ >= 0) {
      Instance().UnmarkLive(c);
      RoutineScheduler::Instance().StopOwned(c, false);
      c->OnDisable();
    }
  }
  for (std::size_t i = 0; i < g->Children().size(); ++i) DisableTree(g->Children()[i].get());
}
// Runs as a second pass after DisableTree, so the OnDisable calls for the subtree come before its
// first OnDestroy. Components that never woke get no OnDestroy.
void World::DestroyTree(GameObject* g) {
  for (std::size_t i = 0; i < g->Components().size(); ++i) {
    Component* c = g->Components()[i].get();
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    RoutineScheduler::Instance().StopOwned(c, false);
    if (c->awakened_) c->OnDestroy();
  }
  for (std::size_t i = 0; i < g->Children().size(); ++i) DestroyTree(g->Children()[i].get());
}

void World::FreeNow(GameObject* obj) {
  ENGINE_CHECK(iterating_ == 0, "World::FreeNow while components are being walked; use Destroy()");
  obj->pendingDestroy_ = true;
  DisableTree(obj);
  DestroyTree(obj);
  std::unique_ptr<GameObject> owned;
  if (GameObject* p = obj->parent_) {
    auto& v = p->children_;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it->get() == obj) {
        owned = std::move(*it);
        v.erase(it);
        break;
      }
    }
  } else {
    owned = DetachRoot(obj);
  }
  // Freed only after leaving its owner's list, so destructors do not run in the middle of a vector
  // erase. The whole subtree goes with it.
  owned.reset();
  Compact();
}

// Components go before objects in each round. After 64 rounds the rest waits for the next call, so
// hooks that keep destroying cannot hang the frame.
void World::FlushDestroys() {
  // Hooks may destroy more; keep going until nothing is pending.
  for (int guard = 0; guard < 64 && (!destroyComponents_.empty() || !destroyObjects_.empty()); ++guard) {
    // Each list trades buffers with its spare, as the start queue does.
    auto comps = std::exchange(destroyComponents_, std::move(destroyComponentsSpare_));
    destroyComponents_.clear();
    for (auto& ref : comps) {
      Component* c = ref.Get();
      if (!c) continue;
      GameObject* g = c->gameObject_;
      if (c->liveIndex_ >= 0) {
        UnmarkLive(c);
        RoutineScheduler::Instance().StopOwned(c, false);
        c->OnDisable();
      }
      if (!c->destroyed_) {
        c->destroyed_ = true;
        RoutineScheduler::Instance().StopOwned(c, false);
        if (c->awakened_) c->OnDestroy();
      }
      auto& v = g->components_;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->get() == c) {
          v.erase(it);
          break;
        }
      }
    }
    comps.clear();
    destroyComponentsSpare_ = std::move(comps);
    auto objs = std::exchange(destroyObjects_, std::move(destroyObjectsSpare_));
    destroyObjects_.clear();
    for (auto& ref : objs)
      if (GameObject* g = ref.Get()) FreeNow(g);
    objs.clear();
    destroyObjectsSpare_ = std::move(objs);
  }
  Compact();
}

void World::ClearScene(bool includeSurvivors) {
  // Collected first because FreeNow erases from roots_, which would upset the loop over it.
  std::vector<GameObject*> doomed;
  for (auto& r : roots_)
    if (includeSurvivors || !r->SurvivesLoads()) doomed.push_back(r.get());
  for (GameObject* g : doomed) FreeNow(g);
  // When survivors stay, the queues stay too, as they may hold survivors' pending starts and
  // wakes; entries of freed objects are skipped later.
  if (includeSurvivors) {
    startQueue_.clear();
    wakeQueue_.clear();
  }
}

}  // namespace engine
