#include "content/scenes/register_scenes.h"

#include "content/scenes/demo_scene.h"
#include "engine/scene/scene_manager.h"

namespace content {
namespace {
SessionSettings g_session;
}

const SessionSettings& Session() { return g_session; }

void RegisterScenes(const SessionSettings& settings) {
  g_session = settings;
  engine::SceneManager::Instance().Register("Demo", BuildDemoScene);
}

std::string FirstScene() {
  auto& sm = engine::SceneManager::Instance();
  return sm.Has("Boot") ? "Boot" : "Demo";
}

}  // namespace content
