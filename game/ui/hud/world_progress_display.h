#pragma once
// The strip of the current world's levels on the main screen: one icon per level, its shape by
// the level's finale, filled in for the levels already won.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/base_behaviour.h"
#include "game/level/level_data.h"

namespace game {

struct LevelDisplay {
  engine::ObjectRef<engine::ui::RectTransform> levelRect;
  engine::ObjectRef<engine::ui::Image> levelImage;
};

struct LevelDisplayConfig {
  SequenceName levelFinishType = SequenceName::Walls;
  glm::vec2 levelIconSize{60.f, 60.f};
  std::string levelIconComplete;     // sprite names in the interface atlas
  std::string levelIconNotComplete;
};

class WorldProgressDisplay : public BaseBehaviour {
 public:
  std::vector<LevelDisplayConfig> _displayConfigs;
  std::vector<LevelDisplay> _levelDisplay;

  // Reads the level manager; does nothing without one.
  void DisplayProgress();
};

}  // namespace game
