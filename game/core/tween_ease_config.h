#pragma once
#include <string>

#include "engine/tween/ease.h"

namespace game {

// How one transition eases: a named ease, or a curve of the scene's CurvesManager by id.
struct TweenEaseConfig {
  engine::Ease easeType = engine::Ease::Linear;
  bool useCurve = false;
  std::string curveId;
};

}  // namespace game
