#pragma once
// What the hero's triggers look for on the colliders they meet. The loot, obstacle, tool-bubble
// and finish-wall components of the track implement these next to their engine::Component base;
// the listeners find them with GetComponent<Hook>() on the other collider's object, so a class
// only has to derive from the hook to be routed.
//
// Routing order on one collider (TriggerListenerPlayer): gem, key, power, obstacle, tool bubble;
// every hook that is present runs.
#include <glm/glm.hpp>

namespace game {

class LootGemHook {
 public:
  virtual ~LootGemHook() = default;
  virtual void OnLootGem() = 0;  // the hero ran through a gem
};

class LootKeyHook {
 public:
  virtual ~LootKeyHook() = default;
  virtual void OnLootKey() = 0;
};

class LootPowerHook {
 public:
  virtual ~LootPowerHook() = default;
  virtual void OnLootPower() = 0;
};

// ObstacleBase's side of the routing; reached through the TriggerListenerObstacle on each of
// its trigger colliders.
class ObstacleHook {
 public:
  virtual ~ObstacleHook() = default;
  virtual void InteractWithObstacle() {}  // the hero entered one of our trigger areas
  virtual void ExitObstacle() {}          // the hero left one of them
  // A thrown enemy body flew into us at `position`.
  virtual void InteractWithEnemyBody(const glm::vec3& /*position*/, float /*maxVelocity*/) {}
  virtual float MaxVelocity() const { return 0.f; }
  virtual void ToolLooted(int /*toolType*/) {}  // the hero took a tool from one of our bubbles
};

class ToolBubbleHook {
 public:
  virtual ~ToolBubbleHook() = default;
  virtual int ToolType() const = 0;
  virtual ObstacleHook* LinkedObstacle() const = 0;  // may be null
};

// ObstacleBrickWallFinish: told when the hero's win ends the wall row at this wall.
class FinishWallHook {
 public:
  virtual ~FinishWallHook() = default;
  virtual void OnLastWallHit() = 0;
};

}  // namespace game

// Track content written while these names were global still names them unqualified.
using game::FinishWallHook;
using game::LootGemHook;
using game::LootKeyHook;
using game::LootPowerHook;
using game::ObstacleHook;
using game::ToolBubbleHook;
