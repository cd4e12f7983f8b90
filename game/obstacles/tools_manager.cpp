/*
 * Finds a tool's prefabs by a linear search of the catalog, where the first entry of a kind wins.
 * The returned pointers lead into _allTools, so they hold only while that vector is unchanged.
 */
#include "game/obstacles/tools_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace game {

const engine::Prefab* ToolsManager::GetToolBubbleForType(ToolType type) const {
  auto it = std::find_if(_allTools.begin(), _allTools.end(), [type](const ToolData& d) { return d.type == type; });
  if (it == _allTools.end() || !it->toolBubbleLink.Valid()) {
    engine::Log::Error("ToolsManager: no bubble for tool " + std::string(Name(type)) + "; add it to _allTools");
    return nullptr;
  }
  return &it->toolBubbleLink;
}

const engine::Prefab* ToolsManager::GetToolByType(ToolType type) const {
  auto it = std::find_if(_allTools.begin(), _allTools.end(), [type](const ToolData& d) { return d.type == type; });
  if (it == _allTools.end()) {
    engine::Log::Error("ToolsManager: no entry for tool " + std::string(Name(type)) + "; add it to _allTools");
    return nullptr;
  }
  // The link may be empty without an error, since some kinds give nothing to hold.
  return &it->toolLink;
}

}  // namespace game
