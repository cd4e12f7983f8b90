/*
 * Looks up curves by id; the returned pointer points into curves, so changing that vector can
 * invalidate it.
 */
#include "game/core/curves_manager.h"

#include "engine/core/log.h"

namespace game {

const engine::Curve* CurvesManager::GetCurveById(std::string_view id) const {
  for (const auto& c : curves)
    if (c.id == id) return &c.curve;
  engine::Log::Warning("No curve with such id = " + std::string(id));
  return nullptr;
}

}  // namespace game
