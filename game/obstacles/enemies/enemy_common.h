#pragma once
// What the enemies share: the animation table of the run's PlayerController, the ragdoll throw, the
// thrown body's speed, the on-screen test and the level's kill counter.
#include <functional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/animation_player.h"
#include "game/character/animator_state.h"
#include "game/character/ragdoll_helper.h"
#include "game/obstacles/obstacle_types.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

// The ragdoll bones and renderers under an enemy, looked up once on first use.
class EnemyBodyCache {
 public:
  const std::vector<RagdollHelper*>& RagDolls(engine::GameObject& owner);
  const std::vector<engine::MeshRenderer*>& Renderers(engine::GameObject& owner);

 private:
  std::vector<RagdollHelper*> ragdolls_;
  std::vector<engine::MeshRenderer*> renderers_;
  bool ragdollsFound_ = false;
  bool renderersFound_ = false;
};

class EnemyWorld {
 public:
  // The run's level power progress (0..1); 0 without a level record.
  static float PowerProgress();
  // Counts kills on the run's level and reports {"event":"kills","added":n,"total":...} ("total"
  // only with a level record).
  static void AddKills(int count);

  // The run's PlayerController.EnemiesStates, or an empty table while there is no controller.
  static const std::vector<StateAndClip>& EnemiesStates();
  // Plays a row of the enemies' table on `player` (see PlayStateAndClip); no player, nothing.
  static void PlayAnimationState(engine::AnimationPlayer* player, AnimatorState state,
                                 std::function<void()> endAction = {});
  // Binds every row of the enemies' table on `player` (see PrepareStates) while the enemy is set
  // up, so its states change in play without allocating; no player, nothing.
  static void PrepareAnimationStates(engine::AnimationPlayer* player);

  // Limp bones, at rest, each pushed by `impulse` (world axes).
  static void ThrowRagdolls(const std::vector<RagdollHelper*>& bones, const glm::vec3& impulse);
  // Per axis the bone velocity of largest magnitude (sign kept), in `self`'s local axes.
  static glm::vec3 MaxBoneVelocity(const std::vector<RagdollHelper*>& bones, const engine::Transform& self);

  // Some active, visible renderer of the list lies inside the view of an enabled camera that
  // draws its layer.
  static bool AnyRendererSeen(const std::vector<engine::MeshRenderer*>& renderers);

  // The placer hands over an unturned copy; enemies face the oncoming hero, so a punch throws
  // them on down the road.
  static void FaceOncomingHero(engine::Transform& enemy);

  // {"event":"enemy","type":...,"outcome":...} with "by" when given.
  static void TraceEnemy(ObstacleType type, std::string_view outcome, std::string_view by = {});
};

}  // namespace game
