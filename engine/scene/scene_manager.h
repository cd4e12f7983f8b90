#pragma once
// Named scenes: a builder per name. Loads happen between frames; single mode destroys every object
// of the old scene except those marked to survive loads.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/event.h"

namespace engine {

// Progress of an asynchronous load: 0..1 over a few frames, then done.
class AsyncLoad {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  const std::string& SceneName() const { return scene_; }
  Event<> OnCompleted;

 private:
  friend class SceneManager;
  std::string scene_;
  float progress_ = 0.f;
  bool done_ = false;
  int framesLeft_ = 0;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  static SceneManager& Instance();

  void Register(const std::string& name, Builder build);
  bool Has(const std::string& name) const { return builders_.count(name) > 0; }
  // Loads at the end of this frame. Unknown names are logged and ignored.
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name, int frames = 5);
  const std::string& ActiveScene() const { return active_; }

  // name of the scene now loaded
  static inline Event<const std::string&> OnSceneLoaded;

  // Engine internal: runs at the end of the frame.
  void ProcessLoads();
  // Loads at once, outside the frame loop (start-up, tests).
  void LoadNow(const std::string& name);

 private:
  std::map<std::string, Builder> builders_;
  std::string active_;
  std::string pending_;
  std::shared_ptr<AsyncLoad> async_;
};

}  // namespace engine
