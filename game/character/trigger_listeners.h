#pragma once
// Small components on trigger volumes that turn a trigger entry into a call on the right object.
// Each reacts to what the other collider's object carries (see trigger_hooks.h); the scene's
// physics layers decide which pairs meet at all.
#include <vector>

#include "game/core/base_behaviour.h"
#include "engine/scene/object.h"
#include "game/character/trigger_hooks.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class TriggerListenerBase : public BaseBehaviour {
 public:
  virtual void TriggerEnter(engine::Collider* /*other*/) {}  // another collider entered ours
  virtual void TriggerExit(engine::Collider* /*other*/) {}   // it left
  virtual void CollisionEnter(const engine::Collision& /*c*/) {}

  void OnTriggerEnter(engine::Collider* other) final;
  void OnTriggerExit(engine::Collider* other) final;
  void OnCollisionEnter(const engine::Collision& c) final;

 protected:
  // The other collider belongs to the hero (its object carries a TriggerListenerPlayer).
  static bool IsHero(const engine::Collider* other);
};

// Tells the hero's and enemies' listeners which obstacle a trigger collider belongs to.
class TriggerListenerObstacle : public BaseBehaviour {
 public:
  // `obstacle` must also be an engine::Component (ObstacleBase is); held weakly.
  void SetObstacleLink(ObstacleHook* obstacle);
  ObstacleHook* ObstacleLink() const;

 private:
  engine::ObjectRef<engine::Component> owner_;
  ObstacleHook* link_ = nullptr;
};

// On the hero's trigger collider: pickups, obstacles and tool bubbles, in that order.
class TriggerListenerPlayer : public TriggerListenerBase {
 public:
  void TriggerEnter(engine::Collider* other) override;
  void TriggerExit(engine::Collider* other) override;
};

// On an enemy body that can be thrown: breaks other obstacles it flies into.
class TriggerListenerEnemy : public TriggerListenerBase {
 public:
  void SetLinkedObstacle(ObstacleHook* obstacle);  // also an engine::Component
  void TriggerEnter(engine::Collider* other) override;

 private:
  engine::ObjectRef<engine::Component> owner_;
  ObstacleHook* linkedObstacle_ = nullptr;
};

// The finale zones fire once per object: the first entry by the hero sets the flag for good.
class TriggerListenerLevelFinish : public TriggerListenerBase {
 public:
  void Start() override;  // the generator continues with the level's finale sequence
  void TriggerEnter(engine::Collider* other) override;
  bool IsFinished() const { return isFinished; }

 private:
  bool isFinished = false;
};

class TriggerListenerWrestlingTable : public TriggerListenerBase {
 public:
  void TriggerEnter(engine::Collider* other) override;

 private:
  bool isFinished = false;
};

class TriggerListenerBonusSafe : public TriggerListenerBase {
 public:
  void TriggerEnter(engine::Collider* other) override;

 private:
  bool isFinished = false;
};

class TriggerListenerBoss : public TriggerListenerBase {
 public:
  void TriggerEnter(engine::Collider* other) override;

 private:
  bool isFinished = false;
};

class TriggerListenerPlayerGravity : public TriggerListenerBase {
 public:
  void TriggerEnter(engine::Collider* other) override;

 private:
  bool entered = false;
};

class TriggerListenerPlayerGravityDeath : public TriggerListenerBase {
 public:
  void TriggerEnter(engine::Collider* other) override;

 private:
  bool entered = false;
};

// A fence-like wall that bursts on any contact, throwing its loose pieces up and away.
class TriggerListenerPlayerTouch : public TriggerListenerBase {
 public:
  engine::GameObject* fullRoot = nullptr;
  engine::GameObject* fracturedRoot = nullptr;
  std::vector<engine::Rigidbody*> fractures;

  void Start() override;  // shows the whole wall
  void TriggerEnter(engine::Collider* other) override;
  bool IsWallActivated() const { return isWallActivated; }
  // Swaps the whole and the broken look; setting the current value does nothing.
  void SetIsWallActivated(bool v);
  bool Interacted() const { return interacted; }

 private:
  bool isWallActivated = true;
  bool interacted = false;
  std::vector<engine::Collider*> overlap_;
};

}  // namespace game

// Track content written while these names were global still names them unqualified.
using game::TriggerListenerBase;
using game::TriggerListenerBonusSafe;
using game::TriggerListenerBoss;
using game::TriggerListenerEnemy;
using game::TriggerListenerLevelFinish;
using game::TriggerListenerObstacle;
using game::TriggerListenerPlayer;
using game::TriggerListenerPlayerGravity;
using game::TriggerListenerPlayerGravityDeath;
using game::TriggerListenerPlayerTouch;
using game::TriggerListenerWrestlingTable;
