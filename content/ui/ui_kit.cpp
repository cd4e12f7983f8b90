/*
 * Creates and configures interface objects for hand-laid panels, in two parallel families: Node
 * with the GameObject overloads, and Element with the RectTransform overloads. A layout places an
 * object first and then adds an image, text or button to it. The larger helpers chain the small
 * ones, so Label goes through Element and AddText, and FilledBar through Element and AddImage. The
 * families differ in defaults such as outline width, wrapping and the raycast flag, so swapping
 * one for the other can change how a widget looks or takes taps.
 */
#include "content/ui/ui_kit.h"

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_atlas.h"
#include "game/ui/hud/localize_on_enable.h"
#include "engine/ui/text.h"

namespace content::kit {

using engine::GameObject;
using engine::ui::Anchor;

// Same placement as Element, but returns the object instead of its rect transform, which decides
// the AddImage and AddText overloads used next.
GameObject* Node(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<engine::ui::RectTransform>()->Place(at, pos, size);
  return g;
}

engine::ui::Image* AddImage(GameObject* g, const char* sprite, glm::vec4 color) {
  auto* img = g->AddComponent<engine::ui::Image>();
  img->SetSprite(sprite);
  // A sprite with borders keeps its corners at their painted size; stretched whole, a panel's
  // rim would blur and its corners swell with the rect.
  if (const auto* sp = img->GetSprite(); sp && sp->border != glm::vec4(0.f)) img->SetType(engine::ui::ImageType::Sliced);
  img->SetColor(color);
  return img;
}

engine::ui::Text* AddText(GameObject* g, std::string text, float size, glm::vec4 color, bool outline) {
  auto* t = g->AddComponent<engine::ui::Text>();
  t->SetText(std::move(text));
  t->SetFontSize(size);
  t->SetAlignment(Anchor::MiddleCenter);
  t->SetColor(color);
  if (outline) t->SetOutline(kOutline, 3.f);
  return t;
}

engine::ui::Button* AddButton(GameObject* g) {
  auto* b = g->AddComponent<engine::ui::Button>();
  // Takes the image already on the object, so AddImage has to come before AddButton here; the
  // overload with a sprite adds its own.
  b->SetTargetGraphic(g->GetComponent<engine::ui::Image>());
  return b;
}

engine::ui::RectTransform* Element(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size) {
  auto* rect = GameObject::Create(name, parent)->AddComponent<engine::ui::RectTransform>();
  rect->Place(at, pos, size);
  return rect;
}

engine::ui::RectTransform* Stretched(const std::string& name, GameObject* parent) {
  auto* rect = GameObject::Create(name, parent)->AddComponent<engine::ui::RectTransform>();
  rect->Stretch();
  return rect;
}

engine::ui::Image* AddImage(engine::ui::RectTransform* rect, const char* sprite, glm::vec4 color, bool raycast) {
  auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
  // Null and "" both become "White", which gives a plain fill in the given colour.
  image->SetSprite(engine::ui::SpriteAtlas::Instance().Find(sprite && *sprite ? sprite : "White"));
  // The null check covers a name the atlas does not know; the type is then left alone.
  if (const auto* sp = image->GetSprite(); sp && sp->border != glm::vec4(0.f))
    image->SetType(engine::ui::ImageType::Sliced);
  image->SetColor(color);
  image->SetRaycastTarget(raycast);
  return image;
}

engine::ui::Text* AddText(engine::ui::RectTransform* rect, std::string text, float size, glm::vec4 color, Anchor align) {
  auto* t = rect->gameObject()->AddComponent<engine::ui::Text>();
  t->SetText(std::move(text));
  t->SetFontSize(size);
  t->SetAlignment(align);
  t->SetColor(color);
  // The outline steps up at size 60: a 58 caption gets 4, a 64 one gets 6.
  t->SetOutline(kInk, size >= 60.f ? 6.f : 4.f);
  t->SetWrap(false);
  return t;
}

engine::ui::Text* LocalText(engine::ui::RectTransform* rect, std::string text, const char* key, float size,
                            glm::vec4 color) {
  engine::ui::Text* t = AddText(rect, std::move(text), size, color);
  // The component sits on the same object as the text, which keeps the built string as its
  // fallback.
  rect->gameObject()->AddComponent<game::LocalizeOnEnable>()->key = key;
  return t;
}

engine::ui::Text* Label(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size,
                        std::string text, float fontSize, glm::vec4 color) {
  engine::ui::Text* t = AddText(Element(name, parent, at, pos, size), std::move(text), fontSize, color);
  // AddText has just turned wrapping off for single lines; captions need it back on, so this has
  // to follow that call.
  t->SetWrap(true);
  return t;
}

engine::ui::Button* AddButton(engine::ui::RectTransform* rect, const char* sprite, glm::vec4 color,
                              std::function<void()> onClick) {
  // Raycast is passed as true because the default is false, and the button needs its image to
  // catch taps.
  engine::ui::Image* image = AddImage(rect, sprite, color, true);
  auto* button = rect->gameObject()->AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(image);
  button->OnClick().AddListener(std::move(onClick));
  return button;
}

engine::ui::Image* FilledBar(GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size, glm::vec4 fillColor,
                             float inset) {
  auto* back = Element("Bar", parent, at, pos, size);
  AddImage(back, "Bar", {kInk.r, kInk.g, kInk.b, 0.85f});
  // The zero size is only a placeholder, since Stretch on the next line ties the rect to the bar.
  // With the default inset of 4, a 700 x 56 bar leaves a 692 x 48 fill.
  auto* front = Element("Fill", back->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {0.f, 0.f});
  front->Stretch({inset, inset, inset, inset});
  engine::ui::Image* fill = AddImage(front, "Bar", fillColor);
  // AddImage may have made the image Sliced; the fill amount needs Filled, so the type is set
  // after it.
  fill->SetType(engine::ui::ImageType::Filled);
  fill->SetFillMethod(engine::ui::FillMethod::Horizontal);
  fill->SetFillOrigin(engine::ui::FillOrigin::Left);
  fill->SetFillAmount(0.f);
  return fill;
}

// Returns the hidden root together with the fill image, so the caller can show the panel and drive
// the bar. Both belong to the object tree under parent, not to the returned struct.
Loading LoadingPanel(const std::string& name, GameObject* parent) {
  GameObject* loading = Stretched(name, parent)->gameObject();
  AddImage(loading, "White", {0.16f, 0.2f, 0.3f, 1.f});
  AddText(Node("Caption", loading, Anchor::MiddleCenter, {0.f, 120.f}, {800.f, 100.f}), "加载中...", 56.f);
  GameObject* bar = Node("Bar", loading, Anchor::MiddleCenter, {0.f, 0.f}, {700.f, 56.f});
  AddImage(bar, "Bar", {0.1f, 0.1f, 0.14f, 1.f});
  // 690 x 46 centred in 700 x 56 leaves a rim of 5 pixels on each side.
  auto* fill =
      AddImage(Node("Fill", bar, Anchor::MiddleCenter, {0.f, 0.f}, {690.f, 46.f}), "Bar", {1.f, 0.6f, 0.15f, 1.f});
  fill->SetType(engine::ui::ImageType::Filled);
  fill->SetFillMethod(engine::ui::FillMethod::Horizontal);
  fill->SetFillAmount(0.f);
  loading->SetActive(false);
  return {loading, fill};
}

}  // namespace content::kit
