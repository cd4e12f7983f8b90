#include "game/obstacles/obstacle_base.h"

#include "engine/scene/game_object.h"
#include "game/obstacles/tool_bubble.h"

namespace game {

void ObstacleBase::DestroyGeneratedTools() {
  while (!_generatedTools.empty()) {
    if (ToolBubbleBase* b = _generatedTools.back().Get()) engine::Destroy(b->gameObject());
    _generatedTools.pop_back();
  }
}

}  // namespace game
