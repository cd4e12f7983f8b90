#pragma once
// The one way the rest of the game reaches the hero: spawns, replaces and cleans it up, owns the
// animation tables, and forwards the level's requests to the hero when there is one (ignoring
// them otherwise; queries answer zero without a hero).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "game/core/scene_singleton.h"
#include "engine/scene/object.h"
#include "engine/tween/curve.h"
#include "game/character/animator_state.h"
#include "game/character/players_character.h"

namespace engine {
class Prefab;
}

namespace game {

// The caption kinds of the main screen's floating texts.
enum class PerfectTextType {
  None = 0,
  EnemyHit = 1,
  WallHit = 2,
  MetalWallHit = 3,
  RushOn = 4,
};
const char* Name(PerfectTextType type);

class PlayerController : public SceneSingleton<PlayerController> {
 public:
  struct HeroTemplate {
    std::string playerChar;  // "Player_1_1" ...
    const engine::Prefab* prefab = nullptr;
  };

  static inline engine::Event<PerfectTextType> OnShowPerfectText;

  // Scene data.
  std::vector<HeroTemplate> _heroes;
  std::vector<StateAndClip> _playerStates;
  std::vector<AnimatorState> _playerFinishStates;
  std::vector<AnimatorState> _playerFinishDances;
  std::vector<StateAndClip> _enemiesStates;
  std::vector<ArmwrestlingSizeConfig> _armwrestlingSize;
  std::vector<ArmwrestlingConstraintsClip> _armwrestlingConstraints;
  engine::Curve finishCurve = engine::Curve::Linear(0.f, 1.f, 1.f, 1.f);
  std::vector<engine::ClipPtr> _enemyHitClips;
  // Drag pixels (1080 x 1920 reference) to steering units; see TranslateAB.
  float dragScale = 0.025f;

  const std::vector<StateAndClip>& PlayerStates() const { return _playerStates; }
  const std::vector<AnimatorState>& PlayerFinishStates() const { return _playerFinishStates; }
  const std::vector<AnimatorState>& PlayerFinishDance() const { return _playerFinishDances; }
  const std::vector<StateAndClip>& EnemiesStates() const { return _enemiesStates; }
  const std::vector<ArmwrestlingSizeConfig>& ArmwrestlingSize() const { return _armwrestlingSize; }
  const engine::Curve& FinishCurve() const { return finishCurve; }
  const std::vector<engine::ClipPtr>& EnemyHitClips() const { return _enemyHitClips; }
  PlayersCharacter* CurrentCharacter() const { return current_.Get(); }

  void Awake() override;  // registers the instance and the hero's links to the level record
  void OnEnable() override;   // binds the drag steering, the revive and the body upgrade
  void OnDisable() override;
  void OnDestroy() override;

  // --- hero lifetime
  bool GenerateCharacter();
  void ReplaceCharacter();
  void CleanPlayer();
  void NextCharacter() {}
  bool StartLevelClicked();

  // --- forwarded to the hero
  void ChangePlayerState(PlayersCharacter::PlayerState next);
  void FinishLineReached();
  void LevelFinished();
  void LevelFailed(bool instantRagdoll, bool withRagdollForce);
  void ActivateRage(bool activate);
  void PlayAnimationState(AnimatorState next, std::function<void()> endAction = {});
  void PlayFinishPush(engine::Component* wall);
  void UpdateFinishWallSpeed();
  void SlowPlayer(float slowSpeed, bool turnOn);
  void Jump(const engine::Curve& jumpCurve, float jumpTime, float jumpSpeed);
  void EnableGravity(bool enable);
  void EnableTrail(bool enable);
  void GenerateToolByType(int toolType);
  void CleanTool();
  void UpdateOutfit();
  void ShowPerfectText(PerfectTextType type);

  // --- queries
  bool IsRageActive() const;
  glm::vec3 PlayerPos() const;
  glm::vec3 PlayerForward() const;
  glm::vec3 InteractPosition() const;
  glm::vec3 ProgressPos() const;
  glm::vec2 GetPlayerOffset() const;
  const ArmwrestlingSizeConfig* GetWrestlingState() const;
  const ArmwrestlingSizeConfig* GetWrestlingState(float progress) const;
  engine::ClipPtr GetWrestlingConstraintsClip() const;

 private:
  const engine::Prefab* SelectedTemplate() const;
  // The catalog name of the stored hero; empty when the scene has no upgrade manager.
  std::string SelectedHeroName() const;
  void OnDrag(glm::vec2 delta);
  // The body upgrade was bought: the hero on the road takes its new size at once.
  void OnBodyUpgraded();

  engine::ObjectRef<PlayersCharacter> current_;
  engine::Subscription dragSub_;
  engine::Subscription reviveSub_;
  engine::Subscription bodySub_;
};

}  // namespace game
