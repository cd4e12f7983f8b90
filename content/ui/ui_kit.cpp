#include "content/ui/ui_kit.h"

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace content::kit {

using engine::GameObject;
using engine::ui::Anchor;

GameObject* Element(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<engine::ui::RectTransform>()->Place(at, pos, size);
  return g;
}

GameObject* Stretched(const std::string& name, GameObject* parent) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<engine::ui::RectTransform>()->Stretch();
  return g;
}

engine::ui::Image* AddImage(GameObject* g, const char* sprite, glm::vec4 color) {
  auto* img = g->AddComponent<engine::ui::Image>();
  img->SetSprite(sprite);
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
  b->SetTargetGraphic(g->GetComponent<engine::ui::Image>());
  return b;
}

Loading LoadingPanel(const std::string& name, GameObject* parent) {
  GameObject* loading = Stretched(name, parent);
  AddImage(loading, "White", {0.16f, 0.2f, 0.3f, 1.f});
  AddText(Element("Caption", loading, Anchor::MiddleCenter, {0.f, 120.f}, {800.f, 100.f}), "加载中...", 56.f);
  GameObject* bar = Element("Bar", loading, Anchor::MiddleCenter, {0.f, 0.f}, {700.f, 56.f});
  AddImage(bar, "Bar", {0.1f, 0.1f, 0.14f, 1.f});
  auto* fill =
      AddImage(Element("Fill", bar, Anchor::MiddleCenter, {0.f, 0.f}, {690.f, 46.f}), "Bar", {1.f, 0.6f, 0.15f, 1.f});
  fill->SetType(engine::ui::ImageType::Filled);
  fill->SetFillMethod(engine::ui::FillMethod::Horizontal);
  fill->SetFillAmount(0.f);
  loading->SetActive(false);
  return {loading, fill};
}

}  // namespace content::kit
