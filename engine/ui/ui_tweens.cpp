/*
 * Builds tweens that animate one value of an interface component. Each function checks the
 * pointer, then hands the tween a getter, a setter, the end value and the duration. Both callbacks
 * keep the raw pointer, so SetTarget is essential: it ties the tween to the component they use. A
 * null component logs an error and yields a default Tween.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/core/log.h"

namespace engine::ui {
namespace {

// Checks once, at creation; the callbacks use the pointer later without testing it again.
template <class T>
bool Valid(T* target, const char* what) {
  if (target) return true;
  Log::Error(std::string(what) + ": no target element; pass the component to animate");
  return false;
}

}  // namespace

Tween TweenAnchoredPosition(RectTransform* rt, glm::vec2 to, float duration) {
  if (!Valid(rt, "TweenAnchoredPosition")) return {};
  // Writes x and y together, so it would overwrite a single-axis tween running on the same
  // element.
  return Tween::Vector2([rt] { return rt->AnchoredPosition(); }, [rt](glm::vec2 v) { rt->SetAnchoredPosition(v); }, to, duration)
      .SetTarget(rt);
}

Tween TweenAnchoredPositionX(RectTransform* rt, float to, float duration) {
  if (!Valid(rt, "TweenAnchoredPositionX")) return {};
  // Only x moves: y stays free for layouts or other tweens.
  return Tween::Float([rt] { return rt->AnchoredPosition().x; },
                      [rt](float x) { rt->SetAnchoredPosition({x, rt->AnchoredPosition().y}); }, to, duration)
      .SetTarget(rt);
}

// The setter reads x afresh at each write. If another tween has brought x to 40, writing y = 20
// sets {40, 20}.
Tween TweenAnchoredPositionY(RectTransform* rt, float to, float duration) {
  if (!Valid(rt, "TweenAnchoredPositionY")) return {};
  return Tween::Float([rt] { return rt->AnchoredPosition().y; },
                      [rt](float y) { rt->SetAnchoredPosition({rt->AnchoredPosition().x, y}); }, to, duration)
      .SetTarget(rt);
}

Tween TweenSizeDelta(RectTransform* rt, glm::vec2 to, float duration) {
  if (!Valid(rt, "TweenSizeDelta")) return {};
  return Tween::Vector2([rt] { return rt->SizeDelta(); }, [rt](glm::vec2 v) { rt->SetSizeDelta(v); }, to, duration).SetTarget(rt);
}

Tween TweenFillAmount(Image* image, float to, float duration) {
  if (!Valid(image, "TweenFillAmount")) return {};
  return Tween::Float([image] { return image->FillAmount(); }, [image](float a) { image->SetFillAmount(a); }, to, duration)
      .SetTarget(image);
}

Tween TweenColor(Graphic* graphic, glm::vec4 to, float duration) {
  if (!Valid(graphic, "TweenColor")) return {};
  return Tween::Color([graphic] { return graphic->Color(); }, [graphic](glm::vec4 c) { graphic->SetColor(c); }, to, duration)
      .SetTarget(graphic);
}

// Only alpha has an end value, but the callbacks carry the whole colour because SetColor takes all
// four channels.
Tween TweenAlpha(Graphic* graphic, float to, float duration) {
  if (!Valid(graphic, "TweenAlpha")) return {};
  return Tween::Alpha([graphic] { return graphic->Color(); }, [graphic](glm::vec4 c) { graphic->SetColor(c); }, to, duration)
      .SetTarget(graphic);
}

}  // namespace engine::ui
