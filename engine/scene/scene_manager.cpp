/*
 * Swaps scenes at one point, ProcessLoads, while LoadScene and LoadSceneAsync only note what is
 * wanted. An async load is a countdown of calls, and the whole build happens on the last one. If
 * both kinds are due in one call, the async scene loads first and the pending one follows.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/world.h"

namespace engine {

SceneManager& SceneManager::Instance() {
  // Never destroyed: objects freed at exit would call back into a torn-down singleton.
  static SceneManager* s = new SceneManager();
  return *s;
}

void SceneManager::Register(const std::string& name, Builder build) { builders_[name] = std::move(build); }

void SceneManager::LoadScene(const std::string& name) {
  ENGINE_CHECK_SKIP(Has(name), "SceneManager: no scene named " + name);
  pending_ = name;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name, int frames) {
  auto op = std::make_shared<AsyncLoad>();
  op->scene_ = name;
  if (!Has(name)) {
    Log::Error("SceneManager: no scene named " + name);
    op->done_ = true;
    return op;
  }
  op->framesLeft_ = frames < 1 ? 1 : frames;
  async_ = op;
  return op;
}

void SceneManager::LoadNow(const std::string& name) {
  auto it = builders_.find(name);
  ENGINE_CHECK_SKIP(it != builders_.end(), "SceneManager: no scene named " + name);
  World& w = World::Instance();
  w.ClearScene(false);
  active_ = name;
  w.BeginBuild();
  it->second();
  w.EndBuild();
  OnSceneLoaded.Raise(name);
}

void SceneManager::ProcessLoads() {
  if (async_) {
    auto op = async_;
    if (--op->framesLeft_ <= 0) {
      // Cleared first, so that an async load requested during LoadNow is kept; op still holds the
      // name.
      async_.reset();
      op->progress_ = 1.f;
      LoadNow(op->scene_);
      op->done_ = true;
      op->OnCompleted.Raise();
    } else {
      // With 3 frames, from 0: the first call adds 0.9 / 3 for 0.3, the second 0.9 / 2 for 0.75,
      // and the third loads.
      op->progress_ = std::min(0.9f, op->progress_ + 0.9f / static_cast<float>(op->framesLeft_ + 1));
    }
  }
  if (!pending_.empty()) {
    // Emptied before loading, so a LoadScene made from within waits for the next call.
    const std::string name = std::move(pending_);
    pending_.clear();
    LoadNow(name);
  }
}

}  // namespace engine
