/*
 * Joins the button on its own object to Clicked and shows the switch's state as an atlas sprite;
 * subclasses supply both the state and the reaction.
 */
#include "game/services/toggle_icon.h"

#include "engine/scene/game_object.h"
#include "engine/ui/sprite_atlas.h"

namespace game {

void ToggleIcon::Refresh() {
  engine::ui::Image* image = icon.Get();
  if (!image) return;
  if (const engine::ui::Sprite* s = engine::ui::SpriteAtlas::Instance().Find(IsOn() ? kOnSprite : kOffSprite))
    image->SetSprite(s);
}

void ToggleIcon::Awake() {
  if (auto* b = gameObject()->GetComponent<engine::ui::Button>()) {
    button_ = b;
    clickId_ = b->OnClick().AddListener([this] { Clicked(); });
  }
}

void ToggleIcon::OnDestroy() {
  // The listener captures this, so it has to leave a button that outlives the component.
  if (engine::ui::Button* b = button_.Get()) b->OnClick().RemoveListener(clickId_);
}

}  // namespace game
