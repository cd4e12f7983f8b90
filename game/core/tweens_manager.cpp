/*
 * Puts a configured ease and optional start and completion callbacks on a tween.
 */
#include "game/core/tweens_manager.h"

#include "engine/core/log.h"
#include "game/core/curves_manager.h"

namespace game {

void TweensManager::SetEaseAndAction(engine::Tween tween, const TweenEaseConfig& easeConfig,
                                     std::function<void()> onCompleteAction, std::function<void()> onStartAction) {
  if (!tween) return;
  if (easeConfig.useCurve) {
    if (const CurvesManager* curves = CurvesManager::Instance()) {
      if (const engine::Curve* curve = curves->GetCurveById(easeConfig.curveId)) tween.SetEase(*curve);
    } else {
      engine::Log::Warning("TweensManager: no CurvesManager in the scene for curve " + easeConfig.curveId +
                           "; keeping the tween's ease");
    }
  } else {
    tween.SetEase(easeConfig.easeType);
  }
  // Empty callbacks are not passed on, so handlers already on the tween are left alone. A curve
  // that cannot be found does not stop these from being attached.
  if (onCompleteAction) tween.OnComplete(std::move(onCompleteAction));
  if (onStartAction) tween.OnStart(std::move(onStartAction));
}

}  // namespace game
