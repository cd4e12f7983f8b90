#pragma once
// The main scene's interface frame: the screen and popup managers, the screens and popups roots,
// the popup backdrop and the advert helper. Screen and popup builders register their objects here.
#include "engine/scene/game_object.h"
#include "game/services/game_helper_manager.h"
#include "game/ui/framework/gui_popup.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/framework/gui_screen.h"
#include "game/ui/framework/gui_screen_manager.h"

namespace content {

struct UiFramework {
  engine::GameObject* screensRoot = nullptr;
  engine::GameObject* popupsRoot = nullptr;  // drawn over the screens
  game::GUIScreenManager* screenManager = nullptr;
  game::GUIPopupManager* popupManager = nullptr;
  game::GameHelperManager* gameHelper = nullptr;
};

// canvasRoot carries the scene's Canvas. Call while the scene is being built: the managers wake
// with the scene, after every screen and popup has been registered.
UiFramework BuildUiFramework(engine::GameObject& canvasRoot);

// Gives the screen its id, delay and slides from the table (widgets found by path under it), lists
// it with the manager and leaves it hidden until the manager shows it. Returns false, with a
// warning, when the screen lies outside a framework built by BuildUiFramework.
bool RegisterScreen(game::GUIScreen& screen, game::ScreenId id);
bool RegisterPopup(game::GUIPopup& popup, game::PopupId id);

}  // namespace content
