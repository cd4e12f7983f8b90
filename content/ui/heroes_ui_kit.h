/*
 * Layers the shop's look over the general kit: MakeButton feeds PillButton, which in turn feeds
 * VideoOffer, and all captions go through Label. The builders return the component a caller wires
 * further, while the objects themselves belong to the parent passed in. Child names matter here,
 * since VideoOffer finds the caption of its pill by name.
 */
#pragma once
// Small builders shared by the heroes popup and the chest room: rectangles, images, captions,
// pill buttons and video offers in the game's look.
#include <functional>
#include <string>

#include "content/sprites/interface_icons.h"
#include "content/ui/ui_kit.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/services/video_wait.h"

namespace content::heroes_ui {

using kit::AddButton;
using kit::AddImage;
using kit::Anchor;
using kit::Element;
using kit::GameObject;
using kit::Image;
using kit::kGreen;
using kit::kInk;
using kit::kOrange;
using kit::kWhite;
using kit::RectTransform;
using kit::Stretched;
using kit::Text;

inline constexpr glm::vec4 kPanel{0.2f, 0.22f, 0.35f, 0.96f};
inline constexpr glm::vec4 kSlot{0.32f, 0.35f, 0.52f, 1.f};
inline constexpr glm::vec4 kGold{1.f, 0.8f, 0.2f, 1.f};

// Captions here stay on one line: the shop's cells are narrow.
inline Text* Label(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size,
                   std::string text, float fontSize, glm::vec4 color = kWhite) {
  Text* t = kit::Label(name, parent, at, pos, size, std::move(text), fontSize, color);
  t->SetWrap(false);
  return t;
}

inline engine::ui::Button* MakeButton(RectTransform* rect, const std::string& sprite, glm::vec4 color,
                                      std::function<void()> onClick) {
  // AddButton takes a C string, so the pointer is tied to the caller's string and must not be kept
  // past its life.
  return AddButton(rect, sprite.c_str(), color, std::move(onClick));
}

inline engine::ui::Button* PillButton(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos,
                                      glm::vec2 size, glm::vec4 color, std::string caption,
                                      std::function<void()> onClick) {
  auto* rect = Element(name, parent, at, pos, size);
  engine::ui::Button* b = MakeButton(rect, "Pill", color, std::move(onClick));
  // Text and box scale with the button: a 440 by 140 pill gets a 400 by 120 box and a font of 140
  // * 0.36 = 50.4. Sizes must exceed 40 by 20 to leave room for text.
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
  // Relies on PillButton naming its label "Caption"; rename it there and this lookup, and the one
  // for captionOut, find nothing.
  wait->normalImage = button->gameObject()->Find("Caption");
  // Sized by height: at 140 the badge is 70 square and starts 63 from the left edge.
  auto* badge = Element("VideoBadge", button->gameObject(), Anchor::MiddleLeft, {size.y * 0.45f, 0.f},
                        {size.y * 0.5f, size.y * 0.5f});
  // Registers the icons before the next line names one, so callers need not do it.
  AddInterfaceIcons();
  AddImage(badge, kIconVideo, kWhite);
  badge->gameObject()->SetActive(false);
  wait->adImage = badge->gameObject();
  if (captionOut) *captionOut = button->gameObject()->Find("Caption")->GetComponent<Text>();
  return wait;
}

}  // namespace content::heroes_ui
