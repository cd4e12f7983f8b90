#include "content/scenes/main_scene.h"

#include "content/characters/hero_template.h"
#include "content/enemies/enemy_packs.h"
#include "content/finales/bonus_safe.h"
#include "content/finales/boss_arena.h"
#include "content/finales/finish_walls.h"
#include "content/finales/wrestling_arena.h"
#include "content/level/decor_scene.h"
#include "content/level/level_flow_builder.h"
#include "content/obstacles/obstacle_catalog.h"
#include "content/sounds/sound_keys.h"
#include "content/ui/chest_room.h"
#include "content/ui/end_screens.h"
#include "content/ui/heroes_popup.h"
#include "content/progression/hero_catalog.h"
#include "content/ui/main_screen.h"
#include "content/ui/missions_popup.h"
#include "content/ui/rank_widgets.h"
#include "content/ui/offline_reward_panel.h"
#include "content/ui/wrestling_widgets.h"
#include "content/ui/tap_bout_widgets.h"
#include "content/ui/exit_game_panel.h"
#include "content/ui/rate_us_popup.h"
#include "content/ui/settings_popup.h"
#include "game/progression/hat_mission_shop.h"
#include "game/progression/mission_manager.h"
#include "game/progression/offline_reward.h"
#include "game/ui/popups/heroes_popup_tabs.h"
#include "game/ui/popups/missions_popup.h"
#include "game/ui/hud/gems_collect.h"
#include "game/ui/screens/congrat_screen.h"
#include "game/ui/screens/main_screen.h"
#include "game/obstacles/obstacle_manager.h"
#include "content/ui/ui_framework.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/tween/curve.h"
#include "game/core/curves_manager.h"
#include "game/core/run_context.h"
#include "game/core/tweens_manager.h"
#include "game/player_data/player_manager.h"
#include "game/progression/upgrade_manager.h"

namespace content {
namespace {
UiFramework g_mainUi;

// The named ease curves the screens and popups ask for.
void AddCurves(game::CurvesManager& m) {
  using engine::Curve;
  // A soft overshoot for popups scaling in.
  m.curves.push_back({"popupIn", Curve::FromPoints({{0.f, 0.f}, {0.7f, 1.08f}, {1.f, 1.f}})});
  // Fast start, long settle for screens sliding in.
  m.curves.push_back({"screenSlide", Curve::FromPoints({{0.f, 0.f}, {0.35f, 0.85f}, {1.f, 1.f}})});
  m.curves.push_back({"linear", Curve::Linear(0.f, 0.f, 1.f, 1.f)});
  m.curves.push_back({"easeInOut", Curve::EaseInOut(0.f, 0.f, 1.f, 1.f)});
}

}  // namespace

void BuildMainScene() {
  engine::GameObject* root = engine::GameObject::Create("Main");
  // First on the root, so it wakes before every manager and screen that asks for it.
  root->AddComponent<game::RunContext>();
  engine::GameObject* managers = engine::GameObject::Create("Managers", root);
  engine::GameObject::Create("PlayerManager", managers)->AddComponent<game::PlayerManager>();
  AddCurves(*engine::GameObject::Create("CurvesManager", managers)->AddComponent<game::CurvesManager>());
  engine::GameObject::Create("TweensManager", managers)->AddComponent<game::TweensManager>();
  engine::GameObject::Create("UpgradeManager", managers)->AddComponent<game::UpgradeManager>();
  BuildAudio(*managers);

  CreateObstacleManagers(managers);
  if (auto* obstacles = managers->GetComponentInChildren<game::ObstacleManager>(true)) {
    obstacles->_finishWalls = FinishWallTemplates();
    FillEnemyPacks(*obstacles);
  }
  // Segments are furnished as the generator lays them, so the furnishers go in first.
  InstallObstacleFurnishers();
  InstallEnemyFurnishers();
  InstallFinishWallFurnisher();
  InstallWrestlingFurnishers();
  InstallBossArenaFurnisher();
  InstallBonusSafeFurnisher();
  BuildLevelFlow(*root);
  BuildPlayerController(*managers);

  // Decor and colour presets: the sets beside the road, the water plane or city fog, the sky.
  BuildDecorAndPresets(*root, *managers);

  engine::GameObject* canvas = engine::GameObject::Create("Canvas", root);
  canvas->AddComponent<engine::ui::Canvas>();
  canvas->AddComponent<engine::ui::RectTransform>();
  g_mainUi = BuildUiFramework(*canvas);
  MainScreenParts mainScreen = BuildMainScreen(g_mainUi);
  const EndScreens endScreens = BuildEndScreens(g_mainUi);
  BuildWrestlingWidgets(endScreens.armwrestling);
  BuildTapBoutWidgets(endScreens);
  // Missions and rank: their managers, popups, and the main screen's missions marker and rank badge.
  MissionsParts missions = BuildMissions(*managers, g_mainUi, mainScreen.screen);
  BuildRank(*managers, g_mainUi, mainScreen.screen);
  if (game::OfflineReward* reward = BuildOfflineRewardPanel(*canvas); reward && mainScreen.screen) {
    mainScreen.screen->offlineRewardPanel = reward->gameObject();
    mainScreen.screen->roomLoadingPanel = reward->LoadingPanel;
  }
  // Heroes and hats, the wish and the chest room.
  if (auto* upgrades = managers->GetComponentInChildren<game::UpgradeManager>(true)) FillHeroAndHatCatalogs(*upgrades);
  BuildHeroesFeature(g_mainUi, *managers, *root, mainScreen.screen);
  BuildChestRoom(g_mainUi);
  if (missions.popup) missions.popup->hats = &game::CatalogMissionHats::Shared();

  // Settings, rate-us and exit dialogs: the exit dialog goes last so it covers every popup.
  BuildSettingsPopup(g_mainUi);
  BuildRateUsPopup(g_mainUi);
  BuildExitGamePanel(*canvas);
}

const UiFramework& MainSceneUi() { return g_mainUi; }

}  // namespace content
