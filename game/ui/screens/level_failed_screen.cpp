/*
 * Shows why a run failed and restarts the level. A failure is stored through SetCurrentFailState
 * on the current level record; Show then reads it, opens the matching panel and brings up a native
 * advert. OnRestartClicked goes through RestartLevel, whose callback swaps the native advert for
 * an interstitial.
 */
#include "game/ui/screens/level_failed_screen.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/core/extension_methods.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_manager.h"
#include "game/player_data/player_manager.h"
#include "game/sdk/trevik.h"
#include "game/services/sdk_manager.h"
#include "game/ui/framework/gui_screen_manager.h"

namespace game {

namespace {
LevelData* CurrentLevel() {
  LevelManager* levels = LevelManager::Instance();
  return levels ? levels->CurrentLevelData() : nullptr;
}
}  // namespace

// The reason lives on the level record: a new level starts without one.
FailState LevelFailedScreen::CurrentFailState() {
  const LevelData* level = CurrentLevel();
  return level ? level->failState : FailState::None;
}

// With no current level the reason is dropped, and CurrentFailState then reads None.
void LevelFailedScreen::SetCurrentFailState(FailState state) {
  if (LevelData* level = CurrentLevel()) level->failState = state;
}

void RestartLevel(std::function<void()> onReady) {
  engine::Trace::Emit("restart_level", {{"level", PlayerManager::PlayerLevel()}});
  if (auto* levels = LevelManager::Instance())
    levels->GenerateNextLevel(std::move(onReady));
  else
    engine::Log::Warning("Restart: no LevelManager in the scene; the level is not rebuilt");
  // The main screen and the camera reset do not wait for onReady.
  if (auto* screens = GUIScreenManager::Instance()) screens->ShowScreenWithId(ScreenId::Main);
  if (auto* camera = GameCameraController::Instance()) camera->ResetCameraPos();
}

void LevelFailedScreen::Show(bool immediately, Action action) {
  GUIScreen::Show(immediately, std::move(action));
  // Lowered on each Show, or the restart button would stay dead the second time the screen opens.
  restarting_ = false;
  const int level = PlayerManager::PlayerLevel();
  if (auto* text = levelText.Get()) text->SetText(ExtensionMethods::Translate("LEVEL " + std::to_string(level), "level_x", level));
  Trevik::trackLevelFailed(level, 0);
  TrevikAds::showNative();

  const FailState reason = CurrentFailState();
  engine::GameObject* panels[] = {jumper.Get(), power.Get(), button.Get()};
  // Hidden first, so a panel from an earlier failure does not stay beside the new one; None leaves
  // them hidden.
  for (auto* panel : panels)
    if (panel) panel->SetActive(false);
  engine::GameObject* shown = nullptr;
  switch (reason) {
    case FailState::Fall: shown = panels[0]; break;
    case FailState::NoPower: shown = panels[1]; break;
    case FailState::WrongChoose: shown = panels[2]; break;
    case FailState::None: break;
  }
  if (shown) shown->SetActive(true);
  engine::Trace::Emit("fail_screen", {{"reason", std::string(Name(reason))}, {"level", level}});
}

void LevelFailedScreen::OnRestartClicked() {
  if (restarting_) return;  // the screen is already on its way out
  restarting_ = true;
  RestartLevel([] {
    // Held back until the level is built, so the adverts change over after the rebuild.
    TrevikAds::closeNative();
    TrevikAds::showInterstitial(TrevikApp::AD_LEVEL_FAIL, {});
  });
}

}  // namespace game
