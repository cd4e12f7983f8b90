/*
 * Stores the session's settings, brings up the script commands and SDK services with them, then
 * binds scene names to their builders. Nothing is built here: the scene manager gets plain
 * functions to call later.
 */
#include "content/scenes/register_scenes.h"

#include "content/room/room_scene.h"
#include "content/scenes/boot_scene.h"
#include "content/scenes/demo_scene.h"
#include "content/scenes/main_scene.h"
#include "engine/scene/scene_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/script_commands.h"
#include "game/sdk/trevik.h"

namespace content {
namespace {
SessionSettings g_session;
}

const SessionSettings& Session() { return g_session; }

void RegisterScenes(const SessionSettings& settings) {
  // Copied before anything else, so Session() already answers for code that runs during the setup
  // below.
  g_session = settings;
  game::RegisterScriptCommands();
  const game::SdkSession sdk{settings.dataDir, settings.configFile, settings.channelFile, settings.headless};
  game::Trevik::Configure(sdk);
  game::ChannelSdk::Init(sdk);
  game::TrevikApp::init();

  auto& scenes = engine::SceneManager::Instance();
  scenes.Register("Boot", BuildBootScene);
  scenes.Register("Main", BuildMainScene);
  scenes.Register("Demo", BuildDemoScene);
  scenes.Register("Room", BuildRoomScene);
}

std::string FirstScene() {
  auto& sm = engine::SceneManager::Instance();
  return sm.Has("Boot") ? "Boot" : "Demo";
}

}  // namespace content
