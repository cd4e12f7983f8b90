#pragma once
// The few building calls every hand-laid panel uses, so layouts read as positions and texts only.
// Positions are reference pixels of the 1080 x 1920 canvas. Layouts say `using namespace kit;`,
// which also brings the interface types they name.
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/rect_transform.h"

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace content::kit {

using engine::GameObject;
using engine::ui::Anchor;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;

inline constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
inline constexpr glm::vec4 kOutline{0.12f, 0.14f, 0.2f, 1.f};

engine::GameObject* Node(const std::string& name, engine::GameObject* parent, engine::ui::Anchor at, glm::vec2 pos,
                         glm::vec2 size);
engine::ui::Image* AddImage(engine::GameObject* g, const char* sprite, glm::vec4 color = kWhite);
engine::ui::Text* AddText(engine::GameObject* g, std::string text, float size, glm::vec4 color = kWhite,
                          bool outline = true);
// A button whose pressed tint goes to the object's image.
engine::ui::Button* AddButton(engine::GameObject* g);

// The same calls for layouts that hold on to the rect transforms they place.
inline constexpr glm::vec4 kInk{0.12f, 0.1f, 0.2f, 1.f};  // outlines and bar backs
inline constexpr glm::vec4 kGreen{0.3f, 0.78f, 0.35f, 1.f};
inline constexpr glm::vec4 kOrange{1.f, 0.6f, 0.15f, 1.f};

engine::ui::RectTransform* Element(const std::string& name, engine::GameObject* parent, engine::ui::Anchor at,
                                   glm::vec2 pos, glm::vec2 size);
// Covers the whole parent.
engine::ui::RectTransform* Stretched(const std::string& name, engine::GameObject* parent);
// No sprite is a plain fill; a sprite with borders (panels, pills) is sliced so its corners keep
// their size whatever the rect's. Not a raycast target unless asked, so it never swallows taps.
engine::ui::Image* AddImage(engine::ui::RectTransform* rect, const char* sprite, glm::vec4 color = kWhite,
                            bool raycast = false);
inline engine::ui::Image* AddImage(engine::ui::RectTransform* rect, const std::string& sprite, glm::vec4 color = kWhite,
                                   bool raycast = false) {
  return AddImage(rect, sprite.c_str(), color, raycast);
}
// One line, ink outline (thicker on big type).
engine::ui::Text* AddText(engine::ui::RectTransform* rect, std::string text, float size, glm::vec4 color = kWhite,
                          engine::ui::Anchor align = engine::ui::Anchor::MiddleCenter);
// `text` until the translation for `key` is there.
engine::ui::Text* LocalText(engine::ui::RectTransform* rect, std::string text, const char* key, float size,
                            glm::vec4 color = kWhite);
// A placed, wrapping caption; big captions get a thicker outline.
engine::ui::Text* Label(const std::string& name, engine::GameObject* parent, engine::ui::Anchor at, glm::vec2 pos,
                        glm::vec2 size, std::string text, float fontSize, glm::vec4 color = kWhite);
// A raycast image with a button on it.
engine::ui::Button* AddButton(engine::ui::RectTransform* rect, const char* sprite, glm::vec4 color,
                              std::function<void()> onClick);
// A dark bar with a horizontal fill `inset` pixels inside it, from the left, at 0.
engine::ui::Image* FilledBar(engine::GameObject* parent, engine::ui::Anchor at, glm::vec2 pos, glm::vec2 size,
                             glm::vec4 fillColor, float inset = 4.f);

// A full-screen "加载中..." panel over `parent`, hidden, with a horizontal fill bar at 0.
struct Loading {
  engine::GameObject* root;
  engine::ui::Image* fill;
};
Loading LoadingPanel(const std::string& name, engine::GameObject* parent);

}  // namespace content::kit
