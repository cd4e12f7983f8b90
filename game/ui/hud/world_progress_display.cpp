/*
 * Fills a fixed row of icon slots from the current world's list of levels. Each slot is matched by
 * index to a level, whose finish type selects a config with the icon's size and its two sprites.
 * Slots beyond the world's last level are hidden, and levels beyond the last slot are not shown.
 */
#include "game/ui/hud/world_progress_display.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "game/level/level_manager.h"
#include "game/ui/hud/atlas_manager.h"

namespace game {

void WorldProgressDisplay::DisplayProgress() {
  auto* levels = LevelManager::Instance();
  if (!levels) return;
  const auto& worlds = levels->WorldData();
  if (worlds.empty()) {
    for (auto& slot : _levelDisplay)
      if (auto* r = slot.levelRect.Get()) r->gameObject()->SetActive(false);
    return;
  }
  // The empty list has already returned, so the upper bound is at least 0. With 3 worlds an index
  // of 3 is drawn as world 2, the last one.
  const int w = std::clamp(levels->GetCurrentWorld(false), 0, static_cast<int>(worlds.size()) - 1);
  const int k = levels->GetCurrentWorldLevel(false);
  const auto& world = worlds[static_cast<std::size_t>(w)].worldData;

  for (std::size_t j = 0; j < _levelDisplay.size(); ++j) {
    auto* rect = _levelDisplay[j].levelRect.Get();
    if (!rect) continue;
    if (j >= world.size()) {
      rect->gameObject()->SetActive(false);
      continue;
    }
    rect->gameObject()->SetActive(true);
    const SequenceName finish = world[j].finishType;
    auto config = std::find_if(_displayConfigs.begin(), _displayConfigs.end(),
                               [finish](const LevelDisplayConfig& c) { return c.levelFinishType == finish; });
    if (config == _displayConfigs.end()) {
      // No look was defined for it: the slot keeps its last icon rather than guessing one.
      engine::Log::Warning("WorldProgressDisplay: no icon config for finish type " + std::string(Name(finish)) +
                           "; add one to _displayConfigs");
      continue;
    }
    rect->SetSizeDelta(config->levelIconSize);
    if (auto* image = _levelDisplay[j].levelImage.Get()) {
      // k is the index of the level being played: at k 2, slots 0 and 1 get the complete sprite
      // and slot 2 onwards the other.
      const std::string& name = static_cast<int>(j) < k ? config->levelIconComplete : config->levelIconNotComplete;
      const auto* atlas = AtlasManager::Instance();
      image->SetSprite(atlas ? atlas->GetUISprite(name) : engine::ui::SpriteAtlas::Instance().Find(name));
    }
  }
}

}  // namespace game
