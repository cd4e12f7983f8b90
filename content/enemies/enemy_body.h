#pragma once
// The people on the road: the humanoid rig dressed in one enemy look, with a trigger the hero
// meets, a ragdoll of RagdollHelper bones on joints and the thrown body's trigger.
#include <string>

#include <glm/glm.hpp>

#include "engine/animation/animation_player.h"
#include "engine/render/mesh.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/obstacle_types.h"

namespace game {
class ObstacleBase;
}

namespace content {

struct EnemyLook {
  enum class Head { Plain, Alien, Impostor };
  enum class Hair { None, Short, Mohawk, Bun };
  std::string name;  // unique: shared meshes are cached by it
  engine::Color skin{0.96f, 0.76f, 0.6f, 1.f};
  engine::Color shirt{0.16f, 0.16f, 0.19f, 1.f};
  engine::Color shorts{0.1f, 0.1f, 0.12f, 1.f};
  engine::Color shoes{0.08f, 0.08f, 0.09f, 1.f};
  engine::Color accent{0.88f, 0.14f, 0.14f, 1.f};  // hands, and the bandana or visor rim
  engine::Color hair{0.12f, 0.09f, 0.07f, 1.f};
  Head head = Head::Plain;
  Hair hairStyle = Hair::Short;
  bool angryBrows = true;
  bool bandana = false;
  float scale = 1.f;    // the arm-wrestler and the boss are large
  float hunch = 0.f;    // degrees the body leans forward (crab thugs)
};

// Object paths inside a built enemy.
namespace enemy_paths {
inline constexpr const char* kMoveRoot = "MoveRoot";
inline constexpr const char* kBody = "MoveRoot/Body";
inline constexpr const char* kTrigger = "MoveRoot/Trigger";
inline constexpr const char* kFlyingTrigger = "MoveRoot/Body/Hips/FlyingTrigger";
}  // namespace enemy_paths

struct EnemyBody {
  engine::GameObject* moveRoot = nullptr;
  engine::GameObject* body = nullptr;  // the animated object
  engine::AnimationPlayer* animator = nullptr;
  engine::BoneMask actionMask;
  engine::GameObject* flyingTrigger = nullptr;  // inactive until the enemy is knocked down
};

// Builds the body under `root` for `owner` (the enemy component on root): the hero's trigger
// reaches `owner`, and so does a body thrown into this one. `withTrigger` false leaves the hero's
// trigger out (civilians stand by the road and are never met).
EnemyBody BuildEnemyBody(engine::GameObject& root, game::ObstacleBase* owner, const EnemyLook& look,
                         bool withTrigger = true);

}  // namespace content
