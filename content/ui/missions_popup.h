#pragma once
// The missions popup's layout (three mission cards, the checkpoint row, the prize box) and the
// missions manager with its shipped tables.
#include "content/ui/ui_framework.h"
#include "game/progression/mission_manager.h"
#include "game/ui/popups/missions_popup.h"
#include "game/ui/screens/main_screen.h"

namespace content {

struct MissionsParts {
  game::MissionManager* manager = nullptr;
  game::MissionsPopup* popup = nullptr;
};

// Call while the "Main" scene is built, after the main screen: the manager goes under managers,
// the popup into ui, and the screen's missions button gets its reward marker.
MissionsParts BuildMissions(engine::GameObject& managers, const UiFramework& ui, game::MainScreen* screen);

// The checkpoint and prize sprites ("UiLevelOpen", "UiLevelClose", ...).
void AddMissionsSprites();

}  // namespace content
