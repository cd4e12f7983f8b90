#pragma once
// Tools the hero can carry and the bubbles that offer them in front of an obstacle.
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/obstacles/obstacle_types.h"

namespace engine {
class GameObject;
}

namespace game {

class ObstacleBase;

inline constexpr std::string_view kRightButtonClickedKey = "RightButtonClicked";

// Marks a tool object the hero holds.
class ToolBase : public engine::Component {};

class ToolBubbleBase : public engine::Component {
 public:
  ToolType type = ToolType::None;
  engine::ObjectRef<ObstacleBase> LinkedObstacle;
  bool IsRightTool = false;

  ToolType Type() const { return type; }
  virtual void OnCreateBubble(bool rightTool) { IsRightTool = rightTool; }
  virtual void OnInteractWithBubble(bool /*rightBubble*/) {}
};

// A floor button of a button door.
class ToolBubbleButton : public ToolBubbleBase {
 public:
  engine::GameObject* hintArrow = nullptr;  // over the right button while the player is new to buttons
  engine::GameObject* button = nullptr;     // the part that sinks

  void OnCreateBubble(bool rightTool) override;
  // Taking any button of a door presses the right one.
  void OnInteractWithBubble(bool rightBubble) override;
};

}  // namespace game
