#pragma once
// Tools the hero can carry and the bubbles that offer them in front of an obstacle.
#include "game/core/base_behaviour.h"
#include "engine/scene/object.h"
#include "game/character/trigger_hooks.h"
#include "game/obstacles/obstacle_types.h"

namespace engine {
class GameObject;
}

namespace game {

class ObstacleBase;

// Marks a tool object the hero holds.
class ToolBase : public BaseBehaviour {};

class ToolBubbleBase : public BaseBehaviour, public ToolBubbleHook {
 public:
  game::ToolType type = game::ToolType::None;
  bool IsRightTool = false;

  game::ToolType Type() const { return type; }
  int ToolType() const override { return static_cast<int>(type); }
  ObstacleHook* LinkedObstacle() const override;
  ObstacleBase* LinkedObstacleBase() const;
  void SetLinkedObstacle(ObstacleBase* obstacle);
  virtual void OnCreateBubble(bool rightTool) { IsRightTool = rightTool; }
  virtual void OnInteractWithBubble(bool /*rightBubble*/) {}

 private:
  engine::ObjectRef<ObstacleBase> linkedObstacle_;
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
