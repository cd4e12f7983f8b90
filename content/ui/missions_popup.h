#pragma once
// The missions popup's layout (three mission cards, the checkpoint row, the prize box) and the
// missions manager with its shipped tables.
#include "content/ui/ui_framework.h"
#include "game/progression/mission_manager.h"
#include "game/ui/popups/missions_popup.h"

namespace content {

struct MissionsParts {
  game::MissionManager* manager = nullptr;
  game::MissionsPopup* popup = nullptr;
};

// Call while the "Main" scene is built: the manager goes under managers, the popup into ui.
MissionsParts BuildMissions(engine::GameObject& managers, const UiFramework& ui);

// The checkpoint and prize sprites ("UiLevelOpen", "UiLevelClose", ...).
void AddMissionsSprites();

}  // namespace content
