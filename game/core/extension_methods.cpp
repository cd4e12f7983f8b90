/*
 * Fetches translated texts with a built-in fallback, and plays a widget's bounce through the tween
 * engine.
 */
#include "game/core/extension_methods.h"

#include <span>

#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "game/sdk/language.h"
#include "game/sdk/trevik.h"

namespace game {

std::string ExtensionMethods::TranslateTexts(std::string_view str, std::string_view key, const std::string* values,
                                             std::size_t count) {
  // Checked first, so a missing key gives the caller's text back with its line-break marks
  // untouched.
  if (!Trevik::hasLocalizedMessage(key)) return std::string(str);
  std::string text = Trevik::getLocalizedString(key, std::span<const std::string>(values, count));
  return Language::UnescapeLineBreaks(text);
}

void ExtensionMethods::BounceOnce(engine::Transform* widget) {
  BounceOnce(widget, glm::vec3(kBounce), kBounceDuration, 0.f);
}

void ExtensionMethods::BounceOnce(engine::Transform* widget, const glm::vec3& bounce, float duration, float delay) {
  if (!widget) return;
  // A bounce still running would keep writing the scale, so it is stopped before the reset to 1.
  engine::Tween::KillTweens(widget);
  widget->SetLocalScale(glm::vec3(1.f));
  engine::Tween::Scale(widget, bounce, duration).SetEase(engine::Ease::Punch).SetDelay(delay).OnComplete([widget] {
    widget->SetLocalScale(glm::vec3(1.f));
  });
}

}  // namespace game
