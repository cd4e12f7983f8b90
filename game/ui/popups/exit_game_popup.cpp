/*
 * Turns input on when the exit dialog opens and, on closing, puts time, adverts and input back
 * before the game goes on. OnEnable remembers whether the event system was enabled; ClosePanel
 * falls back on that value only when neither the screen manager nor the popup manager exists.
 * ExitGame is the other way out and restores nothing.
 */
#include "game/ui/popups/exit_game_popup.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/event_system.h"
#include "game/sdk/channel_sdk.h"
#include "game/services/game_helper_manager.h"
#include "game/services/sdk_manager.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "game/ui/hud/gems_collect.h"
#include "game/ui/hud/ui_feedback.h"

namespace game {

void ExitGamePopup::OnEnable() {
  _lastEventStatus = engine::ui::EventSystem::Enabled();
  if (!_lastEventStatus) engine::ui::EventSystem::SetEnabled(true);
  engine::Trace::Emit("dialog", {{"name", "exit_game"}, {"open", true}});
}

void ExitGamePopup::ClosePanel() {
  engine::Time::SetTimeScale(1.f);
  if (auto* gems = GemsCollect::Instance()) gems->IsOpenPanel = false;
  gameObject()->SetActive(false);
  engine::Trace::Emit("dialog", {{"name", "exit_game"}, {"open", false}});
  if (auto* helper = GameHelperManager::Instance()) {
    // Each advert returns only if its own flag on the helper asks for it, so closing does not open
    // adverts that were not up.
    if (helper->isRestoreByExit) TrevikAds::showNative();
    if (helper->isRestoreMiniVideo) {
      if (auto* area = mini_video.Get()) {
        engine::Log::Info("恢复互推");
        // The advert is placed from the area's current screen bounds, passed as x, y, width,
        // height.
        const auto bounds = area->Geometry().ScreenBounds();
        ADManager::Instance().OpenYsAdWhenReady({bounds.min.x, bounds.min.y, bounds.size.x, bounds.size.y},
                                                "mini_video");
      }
    }
  }
  UiFeedback::PlayButtonClick();
  if (auto* popups = GUIPopupManager::Instance()) popups->CloseCurrentPopup();
  // Input follows the slides as they are now: the one that was running at open may be over, and
  // the popup just closed starts its own.
  if (GUIScreenManager::Instance() || GUIPopupManager::Instance())
    GUIScreenManager::UpdateInputSwitch();
  else
    engine::ui::EventSystem::SetEnabled(_lastEventStatus);
}

void ExitGamePopup::ExitGame() {
  engine::Trace::Emit("dialog", {{"name", "exit_game"}, {"action", "quit"}});
  // Prefs are saved before the quit is requested, so changes still held in memory are written
  // first.
  engine::Prefs::Save();
  engine::Engine::Instance().Quit();
}

}  // namespace game
