#pragma once
// The tools the hero can hold and the bubbles and floor buttons that offer them.
#include "engine/scene/prefab.h"
#include "game/obstacles/obstacle_types.h"

namespace content {

engine::Prefab ToolTemplate(game::ToolType type);        // empty for the buttons: nothing to hold
engine::Prefab ToolBubbleTemplate(game::ToolType type);  // a floor button for the button kinds

}  // namespace content
