#pragma once
// The table of the arm-wrestling finale: it follows the hero's power in size, holds the point where
// the two hands grip (moved by the bar, every frame of the bout), and its pieces fly when the bout
// ends, towards the loser.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/event.h"
#include "engine/scene/object.h"
#include "game/character/animator_state.h"
#include "game/core/base_behaviour.h"
#include "game/finales/wrestling_game.h"
#include "game/finales/wrestling_grip.h"

namespace engine {
class GameObject;
}

namespace game {

class RagdollHelper;

class ArmWrestlingTable : public BaseBehaviour {
 public:
  static constexpr float kLayoutTime = 1.f;
  static constexpr float kPieceForce = 10.f;
  // The grip in the table's own units (the layout scales them with the hero): its height over the
  // floor at an even bar, how far it swings across and towards the loser at a full lean, and how
  // far down it goes there. The pull towards the loser is what the side view sees of the swing.
  static constexpr float kGripHeight = 1.3f;
  static constexpr float kGripSway = 0.3f;
  static constexpr float kGripPull = 0.2f;
  static constexpr float kGripDip = 0.24f;

  // Raised whenever the grip moves or is let go: at the count-in (an even bar), every frame of
  // the bout, and when the bout ends.
  static inline engine::Event<const WrestlingGripPose&> OnGripChanged;

  // Scene data.
  std::vector<PowerTransformConfigs> _transformConfigs;
  engine::ObjectRef<engine::GameObject> table;
  engine::ObjectRef<engine::GameObject> confettiRoot;

  void OnEnable() override;   // follows the power, the bout and the revive
  void OnDisable() override;  // stops following them
  void Start() override;      // takes the layout of the current power

  void OnPowerProgressChanged(float amount);
  void OnWrestlingStateChanged(WrestlingGameState state);
  void OnProgressChanged(float value);
  void OnRevive();
  // The grip for a bar value (0..1; 1 is the hero's win), in the world.
  WrestlingGripPose GripFor(float value, bool held);

  // The pieces under `table`, looked up on first use.
  const std::vector<RagdollHelper*>& Pieces();

 private:
  struct Pose {
    glm::vec3 pos{0.f};
    glm::quat rot{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
  };
  void ThrowPieces(float forwardSign);
  void TraceStage();

  std::vector<RagdollHelper*> pieces_;
  bool piecesFound_ = false;
  bool saved_ = false;
  Pose savedTable_;
  // A thrown piece leaves its place under the table; a revive puts it back.
  std::vector<Pose> savedPieces_;
  engine::Subscription powerSub_;
  engine::Subscription stateSub_;
  engine::Subscription reviveSub_;
  engine::Subscription progressSub_;
};

}  // namespace game
