#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/curve.h"
#include "game/core/scene_singleton.h"

namespace game {

struct CurveWithId {
  std::string id;
  engine::Curve curve;
};

// The scene's named ease curves.
class CurvesManager : public SceneSingleton<CurvesManager> {
 public:
  std::vector<CurveWithId> curves;

  // The first curve whose id matches exactly; none (with a warning) otherwise.
  const engine::Curve* GetCurveById(std::string_view id) const;
};

}  // namespace game
