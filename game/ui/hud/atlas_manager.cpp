/*
 * Looks up interface sprites by name, giving nullptr without an atlas.
 */
#include "game/ui/hud/atlas_manager.h"

namespace game {

const engine::ui::Sprite* AtlasManager::GetUISprite(std::string_view spriteName) const {
  return uiAtlas ? uiAtlas->Find(spriteName) : nullptr;
}

}  // namespace game
