#pragma once
// Small builders shared by the heroes popup and the chest room: rectangles, images, captions,
// pill buttons and video offers in the game's look.
#include <functional>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/services/video_wait.h"

namespace content::heroes_ui {

using engine::GameObject;
using engine::ui::Anchor;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;

inline constexpr glm::vec4 kInk{0.12f, 0.1f, 0.2f, 1.f};
inline constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
inline constexpr glm::vec4 kGreen{0.3f, 0.78f, 0.35f, 1.f};
inline constexpr glm::vec4 kOrange{1.f, 0.6f, 0.15f, 1.f};
inline constexpr glm::vec4 kPanel{0.2f, 0.22f, 0.35f, 0.96f};
inline constexpr glm::vec4 kSlot{0.32f, 0.35f, 0.52f, 1.f};
inline constexpr glm::vec4 kGold{1.f, 0.8f, 0.2f, 1.f};

inline RectTransform* Element(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size) {
  auto* rect = GameObject::Create(name, parent)->AddComponent<RectTransform>();
  rect->Place(at, pos, size);
  return rect;
}

inline RectTransform* Stretched(const std::string& name, GameObject* parent) {
  auto* rect = GameObject::Create(name, parent)->AddComponent<RectTransform>();
  rect->Stretch();
  return rect;
}

inline Image* AddImage(RectTransform* rect, const std::string& sprite, glm::vec4 color, bool raycast = false) {
  auto* image = rect->gameObject()->AddComponent<Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  image->SetRaycastTarget(raycast);
  return image;
}

inline Text* Label(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size,
                   std::string text, float fontSize, glm::vec4 color = kWhite) {
  auto* t = Element(name, parent, at, pos, size)->gameObject()->AddComponent<Text>();
  t->SetText(std::move(text));
  t->SetFontSize(fontSize);
  t->SetAlignment(Anchor::MiddleCenter);
  t->SetColor(color);
  t->SetOutline(kInk, fontSize >= 60.f ? 6.f : 4.f);
  t->SetWrap(false);
  return t;
}

inline engine::ui::Button* MakeButton(RectTransform* rect, const std::string& sprite, glm::vec4 color,
                                      std::function<void()> onClick) {
  Image* img = AddImage(rect, sprite, color, true);
  auto* button = rect->gameObject()->AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(img);
  button->OnClick().AddListener(std::move(onClick));
  return button;
}

inline engine::ui::Button* PillButton(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos,
                                      glm::vec2 size, glm::vec4 color, std::string caption,
                                      std::function<void()> onClick) {
  auto* rect = Element(name, parent, at, pos, size);
  engine::ui::Button* b = MakeButton(rect, "Pill", color, std::move(onClick));
  Label("Caption", rect->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, size - glm::vec2(40.f, 20.f),
        std::move(caption), size.y * 0.36f);
  return b;
}

// A video offer: the holder carries the VideoWait, the group inside it is what readiness shows.
inline game::VideoWait* VideoOffer(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos,
                                   glm::vec2 size, std::string caption, std::function<void()> onClick,
                                   Text** captionOut = nullptr) {
  auto* holder = Element(name, parent, at, pos, size);
  auto* wait = holder->gameObject()->AddComponent<game::VideoWait>();
  auto* group = Stretched("Group", holder->gameObject());
  engine::ui::Button* button =
      PillButton("Button", group->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, size, kOrange, std::move(caption),
                 std::move(onClick));
  wait->mainButton = button;
  wait->normalImage = button->gameObject()->Find("Caption");
  auto* badge = Element("VideoBadge", button->gameObject(), Anchor::MiddleLeft, {size.y * 0.45f, 0.f},
                        {size.y * 0.5f, size.y * 0.5f});
  AddImage(badge, "PlayBadge", kWhite);
  badge->gameObject()->SetActive(false);
  wait->adImage = badge->gameObject();
  if (captionOut) *captionOut = button->gameObject()->Find("Caption")->GetComponent<Text>();
  return wait;
}

}  // namespace content::heroes_ui
