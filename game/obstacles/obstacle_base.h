#pragma once
// Base of every obstacle and enemy on the track: the operations through which placers, the hero's
// trigger routing and flying bodies talk to it.
#include <vector>

#include <glm/glm.hpp>

#include "game/core/base_behaviour.h"
#include "engine/scene/object.h"
#include "game/character/trigger_hooks.h"
#include "game/obstacles/obstacle_types.h"

namespace game {

class ToolBubbleBase;

class ObstacleBase : public BaseBehaviour, public ObstacleHook {
 public:
  ObstacleType type = ObstacleType::None;
  glm::vec4 hitColor{0.85f, 0.85f, 0.85f, 1.f};  // template data: the colour of the chips a hit throws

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

  // The speed our flying body hands on to what it hits.
  float MaxVelocity() const override { return 0.f; }
  void OnEnable() override {}
  void OnDisable() override {}
  virtual bool IsRightToolLooted() const { return false; }
  virtual bool IsRightTool(ToolType) const { return false; }
  virtual void ToolLooted(ToolType) {}       // the hero ran through one of our bubbles
  void ToolLooted(int toolType) final { ToolLooted(static_cast<ToolType>(toolType)); }
  virtual void OnCreateObstacle() {}         // the placer has just copied us into the track
  virtual void OnDestroyObstacle() {}        // our object is being destroyed
  void InteractWithObstacle() override {}  // the hero entered one of our trigger areas
  void ExitObstacle() override {}          // the hero left one of them
  void InteractWithEnemyBody(const glm::vec3& /*pos*/, float /*maxVelocity*/) override {}  // a flying body hit us
  void Update() override {}

  void OnDestroy() override { OnDestroyObstacle(); }

  // The level fails for `reason`: its record keeps the reason for the failure screen, then the
  // hero goes down. Outside the Main scene nothing happens.
  static void FailLevel(FailState reason, bool instantRagdoll, bool withRagdollForce);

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

}  // namespace game
