#pragma once
// The chest room popup: nine chests on a grid, the hat prize banner, key slots, the more-keys
// video, the decline link and the OK button.
#include "content/ui/ui_framework.h"
#include "game/ui/popups/chest_popup.h"

namespace content {

game::ChestPopup* BuildChestRoom(const UiFramework& ui);

// The chest template: a ChestItem root with its closed and opened looks and both prizes.
const engine::Prefab& ChestTemplate();

// The chests' and the room's sprites in the interface atlas (once a process).
void AddChestSprites();

}  // namespace content
