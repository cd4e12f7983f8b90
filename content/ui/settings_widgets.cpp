/*
 * Builds the parts the dialogs share: atlas shapes for toggles and stars, captions that can carry
 * a translation key, and a stretched root with a window panel inside. RegisterSprites does its
 * work on the first call and returns at once afterwards, so each dialog may call it. Label and
 * PopupRoot create their objects through the kit's Element and hand them back for the caller to
 * fill.
 */
#include "content/ui/settings_widgets.h"

#include "engine/ui/sprite_atlas.h"
#include "game/services/toggle_icon.h"
#include "game/ui/hud/localize_on_enable.h"

namespace content::dialog {

void RegisterSprites() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  using engine::ui::SpriteShape;
  if (!atlas.Find(game::ToggleIcon::kOnSprite)) atlas.AddShape(game::ToggleIcon::kOnSprite, SpriteShape::ToggleOn, kGreen);
  if (!atlas.Find(game::ToggleIcon::kOffSprite))
    atlas.AddShape(game::ToggleIcon::kOffSprite, SpriteShape::ToggleOff, kGrey);
  if (!atlas.Find("UiGameBarStar")) atlas.AddShape("UiGameBarStar", SpriteShape::Star, {1.f, 0.8f, 0.15f, 1.f});
  if (!atlas.Find("UiGameBarStarOff")) atlas.AddShape("UiGameBarStarOff", SpriteShape::Star, {0.75f, 0.74f, 0.8f, 1.f});
}

Text* Label(GameObject* parent, const char* name, Anchor at, glm::vec2 pos, glm::vec2 size, std::string text,
            float fontSize, glm::vec4 color, bool outline, const char* key) {
  auto* t = Element(name, parent, at, pos, size)->gameObject()->AddComponent<Text>();
  t->SetText(std::move(text));
  t->SetFontSize(fontSize);
  t->SetAlignment(Anchor::MiddleCenter);
  t->SetColor(color);
  if (outline) t->SetOutline(kInk, 4.f);
  if (key) t->gameObject()->AddComponent<game::LocalizeOnEnable>()->key = key;
  return t;
}

GameObject* PopupRoot(GameObject* parent, const char* name, glm::vec2 windowSize, GameObject** window) {
  auto* root = GameObject::Create(name, parent);
  root->AddComponent<RectTransform>()->Stretch();
  // The popup slide table finds this child by the path "Window"; under another name its slide
  // would be left out.
  auto* w = Element("Window", root, Anchor::MiddleCenter, {0.f, 0.f}, windowSize);
  AddImage(w, "Panel", kPanel, true);
  *window = w->gameObject();
  return root;
}

}  // namespace content::dialog
