#pragma once
// The game's own exit dialog, for channels without one.
#include "engine/scene/game_object.h"
#include "game/ui/popups/exit_game_popup.h"

namespace content {

// The canvas's last child, over every popup; the scene's GemsCollect under the canvas is given it
// as its ExitGamePanel. Starts hidden.
game::ExitGamePopup* BuildExitGamePanel(engine::GameObject& canvasRoot);

}  // namespace content
