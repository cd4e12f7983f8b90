#pragma once
// The main scene's small dialogs: settings, rate-us, and the game's own exit dialog.
#include "content/ui/ui_framework.h"
#include "game/ui/popups/exit_game_popup.h"
#include "game/ui/popups/rate_us_popup.h"
#include "game/ui/popups/settings_popup.h"

namespace content {

// Under the framework's popups root, registered with the popup manager.
game::SettingsPopup* BuildSettingsPopup(const UiFramework& ui);
game::RateUsPopup* BuildRateUsPopup(const UiFramework& ui);
// The exit dialog is the canvas's last child, over every popup; the scene's GemsCollect under
// the canvas is given it as its ExitGamePanel. Starts hidden.
game::ExitGamePopup* BuildExitGamePanel(engine::GameObject& canvasRoot);

}  // namespace content
