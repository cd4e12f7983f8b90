#pragma once
// The table of the arm-wrestling finale: it follows the hero's power in size, and its pieces fly
// when the bout ends, towards the loser.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/event.h"
#include "engine/scene/object.h"
#include "game/character/animator_state.h"
#include "game/core/base_behaviour.h"
#include "game/finales/wrestling_game.h"

namespace engine {
class GameObject;
}

namespace game {

class RagdollHelper;

class ArmWrestlingTable : public BaseBehaviour {
 public:
  static constexpr float kLayoutTime = 1.f;
  static constexpr float kPieceForce = 10.f;

  // Scene data.
  std::vector<PowerTransformConfigs> _transformConfigs;
  engine::ObjectRef<engine::GameObject> table;
  engine::ObjectRef<engine::GameObject> confettiRoot;

  void OnEnable() override;   // follows the power, the bout and the revive
  void OnDisable() override;  // stops following them
  void Start() override;      // takes the layout of the current power

  void OnPowerProgressChanged(float amount);
  void OnWrestlingStateChanged(WrestlingGameState state);
  void OnRevive();

  // The pieces under `table`, looked up on first use.
  const std::vector<RagdollHelper*>& Pieces();

 private:
  struct Pose {
    glm::vec3 pos{0.f};
    glm::quat rot{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
  };
  void ThrowPieces(float forwardSign);

  std::vector<RagdollHelper*> pieces_;
  bool piecesFound_ = false;
  bool saved_ = false;
  Pose savedTable_;
  // A thrown piece leaves its place under the table; a revive puts it back.
  std::vector<Pose> savedPieces_;
  engine::Subscription powerSub_;
  engine::Subscription stateSub_;
  engine::Subscription reviveSub_;
};

}  // namespace game
