/*
 * Starts an endless yoyo scale tween on a widget; a null widget gets an empty tween and no
 * animation.
 */
#include "game/ui/hud/tip_tween.h"

#include "engine/scene/transform.h"

namespace game {

engine::Tween StartHintPulse(engine::Transform* widget, float scale) {
  if (!widget) return {};
  return engine::Tween::Scale(widget, scale, 0.3f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void TipTween::Start() { StartHintPulse(CachedTransform()); }

}  // namespace game
