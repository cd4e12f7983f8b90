#pragma once
// The catalog of tools: what the hero holds and the bubble that offers it, per tool kind.
#include <vector>

#include "game/core/scene_singleton.h"
#include "engine/scene/prefab.h"
#include "game/obstacles/obstacle_types.h"

namespace game {

struct ToolData {
  ToolType type = ToolType::None;
  engine::Prefab toolLink;        // a ToolBase; empty for kinds that give nothing to hold
  engine::Prefab toolBubbleLink;  // a ToolBubbleBase
};

class ToolsManager : public SceneSingleton<ToolsManager> {
 public:
  engine::Prefab _pickUp;       // where the right bubble was taken
  engine::Prefab _pickUpWrong;  // where a wrong one was
  std::vector<ToolData> _allTools;

  const engine::Prefab& FxPickLink() const { return _pickUp; }
  const engine::Prefab& FxPickUpWrongLink() const { return _pickUpWrong; }

  // nullptr, with an error, for a kind without an entry.
  const engine::Prefab* GetToolBubbleForType(ToolType type) const;
  const engine::Prefab* GetToolByType(ToolType type) const;


};

}  // namespace game
