#pragma once
// The loading panels between the game and the gym room: on their first frame they start the
// asynchronous load and their bar follows its progress.
#include <memory>
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "game/core/base_behaviour.h"

namespace game {

class SceneLoading : public BaseBehaviour {
 public:
  engine::ObjectRef<engine::ui::Image> loading;  // the filled bar; optional

  void Start() override;  // the panel was shown
  void Update() override;
  const engine::AsyncLoad* Load() const { return load_.get(); }

 protected:
  virtual const char* TargetScene() const = 0;
  virtual void OnLoadStarted() {}

 private:
  std::shared_ptr<engine::AsyncLoad> load_;
};

// On the offline reward's loading panel in "Main".
class LoadingFromMain : public SceneLoading {
 protected:
  const char* TargetScene() const override { return "Room"; }
  void OnLoadStarted() override;  // the mini video would cover the room
};

// On the room's loading canvas.
class LoadingFromRoom : public SceneLoading {
 protected:
  const char* TargetScene() const override { return "Main"; }
};

}  // namespace game
