#pragma once
// The few building calls every hand-laid panel uses, so layouts read as positions and texts only.
// Positions are reference pixels of the 1080 x 1920 canvas.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/rect_transform.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace content::kit {

inline constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
inline constexpr glm::vec4 kOutline{0.12f, 0.14f, 0.2f, 1.f};

engine::GameObject* Element(const std::string& name, engine::GameObject* parent, engine::ui::Anchor at, glm::vec2 pos,
                            glm::vec2 size);
// Covers the whole parent.
engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent);
engine::ui::Image* AddImage(engine::GameObject* g, const char* sprite, glm::vec4 color = kWhite);
engine::ui::Text* AddText(engine::GameObject* g, std::string text, float size, glm::vec4 color = kWhite,
                          bool outline = true);
// A button whose pressed tint goes to the object's image.
engine::ui::Button* AddButton(engine::GameObject* g);

// A full-screen "加载中..." panel over `parent`, hidden, with a horizontal fill bar at 0.
struct Loading {
  engine::GameObject* root;
  engine::ui::Image* fill;
};
Loading LoadingPanel(const std::string& name, engine::GameObject* parent);

}  // namespace content::kit
