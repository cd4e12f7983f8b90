#pragma once
// Base of every obstacle and enemy on the track: the operations through which placers, the hero's
// trigger routing and flying bodies talk to it.
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/obstacles/obstacle_types.h"

namespace game {

class ToolBubbleBase;

class ObstacleBase : public engine::Component {
 public:
  ObstacleType type = ObstacleType::None;

  ObstacleType CurrentType() const { return type; }
  ToolType LootedToolType() const { return lootedToolType_; }
  void SetLootedToolType(ToolType t) { lootedToolType_ = t; }
  bool IsToolAllreadyLooted() const { return isToolAllreadyLooted_; }
  void SetIsToolAllreadyLooted(bool v) { isToolAllreadyLooted_ = v; }
  bool Interacted() const { return interacted; }
  void SetInteracted(bool v) { interacted = v; }
  bool EnemyInteracted() const { return enemyInteracted; }
  void SetEnemyInteracted(bool v) { enemyInteracted = v; }
  const std::vector<engine::ObjectRef<ToolBubbleBase>>& GeneratedTools() const { return _generatedTools; }

  virtual glm::vec3 MaxVelocity() const { return glm::vec3(0.f); }  // what our flying body hands on
  void OnEnable() override {}
  void OnDisable() override {}
  virtual bool IsRightToolLooted() const { return false; }
  virtual bool IsRightTool(ToolType) const { return false; }
  virtual void ToolLooted(ToolType) {}       // the hero ran through one of our bubbles
  virtual void OnCreateObstacle() {}         // the placer has just copied us into the track
  virtual void OnDestroyObstacle() {}        // our object is being destroyed
  virtual void InteractWithObstacle() {}     // the hero entered one of our trigger areas
  virtual void ExitObstacle() {}             // the hero left one of them
  virtual void InteractWithEnemyBody(glm::vec3 /*pos*/, glm::vec3 /*maxVelocity*/) {}  // a flying body hit us
  void Update() override {}

  void OnDestroy() override { OnDestroyObstacle(); }

 protected:
  // Destroys the bubbles this obstacle made, last first, and forgets them.
  void DestroyGeneratedTools();

  std::vector<engine::ObjectRef<ToolBubbleBase>> _generatedTools;
  bool interacted = false;
  bool enemyInteracted = false;

 private:
  ToolType lootedToolType_ = ToolType::None;
  bool isToolAllreadyLooted_ = false;
};

// On every trigger collider of an obstacle: tells the hero's listener which obstacle it belongs to.
class TriggerListenerObstacle : public engine::Component {
 public:
  engine::ObjectRef<ObstacleBase> obstacleLink;
  ObstacleBase* ObstacleLink() const { return obstacleLink.Get(); }
};

}  // namespace game
