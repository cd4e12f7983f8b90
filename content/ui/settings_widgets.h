#pragma once
// Widgets shared by the settings, rate-us and exit dialogs: rounded panels, pill buttons with
// localised captions, and the dimmed root with the centred "Window" the popups slide.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "content/ui/ui_kit.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace content::dialog {

using kit::kInk;
using kit::kWhite;
inline constexpr glm::vec4 kPanel{1.f, 0.97f, 0.92f, 1.f};
inline constexpr glm::vec4 kDark{0.28f, 0.26f, 0.36f, 1.f};
inline constexpr glm::vec4 kGreen{0.3f, 0.78f, 0.35f, 1.f};
inline constexpr glm::vec4 kOrange{1.f, 0.6f, 0.15f, 1.f};
inline constexpr glm::vec4 kBlue{0.3f, 0.55f, 0.95f, 1.f};
inline constexpr glm::vec4 kRed{0.92f, 0.32f, 0.3f, 1.f};
inline constexpr glm::vec4 kGrey{0.62f, 0.62f, 0.68f, 1.f};

// The toggle and star sprites, unless another screen registered its own first.
void RegisterSprites();

using kit::AddImage;
using kit::Anchor;
using kit::GameObject;
using kit::Image;
using kit::RectTransform;
using kit::Text;
using kit::Element;
// key: a translation key; the built text is its fallback.
engine::ui::Text* Label(engine::GameObject* parent, const char* name, engine::ui::Anchor at, glm::vec2 pos,
                        glm::vec2 size, std::string text, float fontSize, glm::vec4 color = kWhite,
                        bool outline = true, const char* key = nullptr);

template <class Fn>
engine::GameObject* Pill(engine::GameObject* parent, const char* name, engine::ui::Anchor at, glm::vec2 pos,
                         glm::vec2 size, glm::vec4 color, std::string text, const char* key, Fn onClick) {
  auto* rect = Element(name, parent, at, pos, size);
  auto* image = AddImage(rect, "Pill", color, true);
  auto* button = rect->gameObject()->AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(image);
  button->OnClick().AddListener(onClick);
  Label(rect->gameObject(), "Text", engine::ui::Anchor::MiddleCenter, {0.f, 0.f}, size - glm::vec2(30.f, 10.f),
        std::move(text), size.y * 0.42f, kWhite, true, key);
  return rect->gameObject();
}

// The full-screen root under parent and its centred "Window" panel, which the popup slides.
engine::GameObject* PopupRoot(engine::GameObject* parent, const char* name, glm::vec2 windowSize,
                              engine::GameObject** window);

}  // namespace content::dialog
