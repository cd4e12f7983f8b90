#pragma once
// The interface's sprite atlas, reached by sprite name.
#include <string_view>

#include "engine/ui/sprite_atlas.h"
#include "game/core/scene_singleton.h"

namespace game {

class AtlasManager : public SceneSingleton<AtlasManager> {
 public:
  engine::ui::SpriteAtlas* uiAtlas = &engine::ui::SpriteAtlas::Instance();

  // nullptr when the atlas has no such sprite.
  const engine::ui::Sprite* GetUISprite(std::string_view spriteName) const;
};

}  // namespace game
