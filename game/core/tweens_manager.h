#pragma once
#include <functional>

#include "engine/tween/tween.h"
#include "game/core/scene_singleton.h"
#include "game/core/tween_ease_config.h"

namespace game {

// Applies the ease settings of screens and popups to their transition tweens.
class TweensManager : public SceneSingleton<TweensManager> {
 public:
  // Nothing for a tween that is none. A curve that is not found leaves the tween's ease as it was.
  void SetEaseAndAction(engine::Tween tween, const TweenEaseConfig& easeConfig,
                        std::function<void()> onCompleteAction = {}, std::function<void()> onStartAction = {});
};

}  // namespace game
