#pragma once
// A hint that keeps pulsing from its first frame on.
#include "engine/tween/tween.h"
#include "game/core/base_behaviour.h"

namespace game {

// Scale 1 -> 1.07 -> 1, 0.3 s each way, for ever. Shared by every pulsing hint of the interface.
engine::Tween StartHintPulse(engine::Transform* widget, float scale = 1.07f);

class TipTween : public BaseBehaviour {
 public:
  void Start() override;
};

}  // namespace game
