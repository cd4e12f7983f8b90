#pragma once
// Tweens of interface values, bound to the element's component: destroying it stops them, and
// Tween::KillTweens(component) cancels them. Scale, rotation and punches go through the
// object's Transform with the ordinary transform tweens.
#include <glm/glm.hpp>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

Tween TweenAnchoredPosition(RectTransform* rt, glm::vec2 to, float duration);
Tween TweenAnchoredPositionX(RectTransform* rt, float to, float duration);
Tween TweenAnchoredPositionY(RectTransform* rt, float to, float duration);
Tween TweenSizeDelta(RectTransform* rt, glm::vec2 to, float duration);
Tween TweenFillAmount(Image* image, float to, float duration);
Tween TweenColor(Graphic* graphic, glm::vec4 to, float duration);
Tween TweenAlpha(Graphic* graphic, float to, float duration);

}  // namespace engine::ui
