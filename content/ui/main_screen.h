#pragma once
// The main screen and the interface services around it: the HUD sprites, the atlas service, the
// coin burst layer with the back key, and the script's "dump screen".
#include "content/ui/ui_framework.h"
#include "game/ui/hud/gems_collect.h"
#include "game/ui/screens/main_screen.h"

namespace content {

struct MainScreenParts {
  game::MainScreen* screen = nullptr;
  game::GemsCollect* gemsCollect = nullptr;
};

// Call while the "Main" scene is built, after BuildUiFramework(canvasRoot) made ui.
MainScreenParts BuildMainScreen(const UiFramework& ui);

// The main screen's sprites in the interface atlas ("UiRushIconOn", the world strip icons, ...).
void AddMainScreenSprites();

}  // namespace content
