/*
 * Gathers the managers found under the context's object into typed pointers and makes that context
 * the current one. Awake runs Fill and then publishes itself through current_, while OnDestroy and
 * the destructor withdraw it. All contexts share that one static slot, and the first to wake holds
 * it until it goes.
 */
#include "game/core/run_context.h"

#include "game/character/player_controller.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_manager.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/tools_manager.h"
#include "game/player_data/player_manager.h"
#include "game/progression/decor_manager.h"
#include "game/progression/mission_manager.h"
#include "game/progression/preset_manager.h"
#include "game/progression/rank_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/progression/wish_manager.h"
#include "game/services/sound_manager.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "game/ui/hud/gems_collect.h"

namespace game {

// None has two causes here: no level manager was found, or the manager has no current level
// record.
LevelData* RunContext::Level() const { return levelManager ? levelManager->CurrentLevelData() : nullptr; }

// Each call overwrites every pointer, so a repeated call picks up managers added since and resets
// to none those no longer found.
void RunContext::Fill() {
  engine::GameObject& root = *gameObject();
  levelManager = root.GetComponentInChildren<LevelManager>(true);
  player = root.GetComponentInChildren<PlayerController>(true);
  camera = root.GetComponentInChildren<GameCameraController>(true);
  obstacles = root.GetComponentInChildren<ObstacleManager>(true);
  tools = root.GetComponentInChildren<ToolsManager>(true);
  playerData = root.GetComponentInChildren<PlayerManager>(true);
  upgrades = root.GetComponentInChildren<UpgradeManager>(true);
  missions = root.GetComponentInChildren<MissionManager>(true);
  rank = root.GetComponentInChildren<RankManager>(true);
  wish = root.GetComponentInChildren<WishManager>(true);
  decor = root.GetComponentInChildren<DecorManager>(true);
  presets = root.GetComponentInChildren<PresetManager>(true);
  sound = root.GetComponentInChildren<SoundManager>(true);
  screens = root.GetComponentInChildren<GUIScreenManager>(true);
  popups = root.GetComponentInChildren<GUIPopupManager>(true);
  coinBurst = root.GetComponentInChildren<GemsCollect>(true);
}

void RunContext::Awake() {
  // A refused context returns before Fill, so its own pointers stay none. The current context may
  // wake again and is simply refilled.
  if (current_ != nullptr && current_ != this) {
    engine::Log::Error("RunContext: a second context woke while another is current; keep one per scene");
    return;
  }
  Fill();
  current_ = this;
}

// The comparison keeps a refused second context from clearing the slot of the first.
void RunContext::OnDestroy() {
  if (current_ == this) current_ = nullptr;
}

// Repeats the withdrawal for an object freed without OnDestroy, which would otherwise leave
// current_ dangling.
RunContext::~RunContext() {
  if (current_ == this) current_ = nullptr;
}

}  // namespace game
