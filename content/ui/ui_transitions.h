#pragma once
// How every screen and popup of the main scene slides: per id a delay and the widgets that move,
// by their path under the screen or popup object.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/core/tween_ease_config.h"
#include "game/ui/framework/popup_id.h"
#include "game/ui/framework/screen_id.h"

namespace content {

struct WidgetSlide {
  std::string path;  // below the screen or popup object, e.g. "Top" or "Window"
  game::TweenEaseConfig ease;
  glm::vec3 hidden{0.f};
  glm::vec3 shown{0.f};
  float time = 0.f;
  bool usePunch = false;
  glm::vec3 punch{0.f};
  float punchTime = 0.f;
};

struct SlideTable {
  float delay = 0.f;
  std::vector<WidgetSlide> slides;
};

// The backdrop material every popup of the game dims with.
inline constexpr const char* kPopupBackdropMaterial = "ui_backdrop_dim";

// Empty tables for ids that have none.
const SlideTable& ScreenSlides(game::ScreenId id);
const SlideTable& PopupSlides(game::PopupId id);

}  // namespace content
