#pragma once
// Obstacles passed by taking the right bubble: the tool-choice wall and the doors.
#include <optional>
#include <vector>

#include "engine/render/material.h"
#include "game/obstacles/obstacle_base.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game {

class ObstacleChoose : public ObstacleBase {
 public:
  std::vector<ToolType> _availableTools;
  std::vector<ToolType> _rightTools;
  std::vector<engine::GameObject*> _toolsSockets;  // one bubble each

  void OnCreateObstacle() override;
  bool IsRightTool(ToolType t) const override;
  bool IsRightToolLooted() const override { return IsRightTool(LootedToolType()); }
  void ToolLooted(ToolType t) override;
};

// The tool-choice brick wall.
class ObstacleBrickWall : public ObstacleChoose {
 public:
  std::vector<engine::ObjectRef<class Brick>> _allBricks;
  engine::GameObject* rightTrigger = nullptr;
  engine::GameObject* deathTrigger = nullptr;

  void ToolLooted(ToolType t) override;
  void InteractWithObstacle() override;
};

// A wall with several alternative doors of which one is used.
class ObstacleOneDoorBase : public ObstacleBase {
 public:
  struct DoorSet {
    ToolType type = ToolType::None;
    engine::GameObject* doorRoot = nullptr;
    engine::GameObject* rotateRoot = nullptr;
  };

  std::vector<DoorSet> _doorSets;
  engine::GameObject* doorTriggerRoot = nullptr;
  std::vector<engine::GameObject*> _toolsSockets;

  const DoorSet* SelectedDoor() const;

  void OnCreateObstacle() override;
  bool IsRightToolLooted() const override;
  bool IsRightTool(ToolType t) const override;
  void ToolLooted(ToolType t) override;
  void InteractWithObstacle() override;
  virtual void CheckAfterToolLooted() {}

 protected:
  int selectedDoor_ = -1;
};

// The key door.
class ObstacleOneDoorWall : public ObstacleOneDoorBase {
 public:
  engine::MaterialPtr _materialLink;
  engine::MeshRenderer* _changeInRender = nullptr;
  engine::MaterialPtr matInstance;

  void OnCreateObstacle() override;
  void CheckAfterToolLooted() override;
  void OnDestroyObstacle() override;
};

// The button door.
class ObstacleOneDoorWallSingle : public ObstacleOneDoorBase {
 public:
  void ToolLooted(ToolType t) override;
};

namespace choose_detail {
// Copies the chosen kinds' bubbles onto the sockets in random order; with rightKind set, each
// bubble is told whether it is the right one.
void PlaceBubbles(ObstacleBase& owner, std::vector<ToolType> chosen, const std::vector<engine::GameObject*>& sockets,
                  std::vector<engine::ObjectRef<class ToolBubbleBase>>& out, std::optional<ToolType> rightKind);
// The taken bubble hides behind its pick-up effect (adding power when right); the others fly up.
void TakeBubble(const std::vector<engine::ObjectRef<ToolBubbleBase>>& bubbles, ToolType taken, bool right);
}  // namespace choose_detail

}  // namespace game
