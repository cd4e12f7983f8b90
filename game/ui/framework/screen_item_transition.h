#pragma once
// One widget of a screen or popup that slides between a hidden and a shown anchored position.
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "game/core/tween_ease_config.h"

namespace game {

struct ScreenItemTransition {
  engine::ObjectRef<engine::ui::RectTransform> transform;
  TweenEaseConfig easeConfig;
  glm::vec3 startPosition{0.f};  // anchored position while hidden
  glm::vec3 endPosition{0.f};    // anchored position while shown
  float time = 0.f;              // seconds of the slide
  bool usePunch = false;         // a punch after the slide-in
  glm::vec3 punch{0.f};
  float punchTime = 0.f;
};

// The longest slide of the list; 0 for none.
float MaxTransitionTime(const std::vector<ScreenItemTransition>& transitions);

// Puts every widget at its shown or hidden place: at once, or with real-time slides (and the
// punches after a slide-in). Widgets that are gone are skipped.
void PlayTransitions(const std::vector<ScreenItemTransition>& transitions, bool show, bool immediately);

}  // namespace game
