#pragma once
// The steel safe of a bonus level: each hit dents the door and shakes the safe; on completion the
// finish effects show and the door swings open.
#include <vector>

#include "engine/animation/animation_player.h"
#include "engine/core/event.h"
#include "engine/render/mesh_renderer.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "game/core/base_behaviour.h"
#include "game/finales/bonus_game.h"

namespace game {

class BonusLevelSafe : public BaseBehaviour {
 public:
  // Scene data.
  engine::ObjectRef<engine::MeshRenderer> _safeDoor;  // blend shape 0 opens, 1..6 are dents
  engine::ObjectRef<engine::AnimationPlayer> animation;
  engine::ClipPtr _hitClip;
  std::vector<engine::ObjectRef<engine::GameObject>> _finishFxs;  // entries may be empty
  engine::ObjectRef<engine::GameObject> _hitFx;

  void OnEnable() override;
  void OnDisable() override;

  void OnBonusProgressChanged(float hitprogress);
  void OnBonusStateChanged(BonusGameState state);

  int PrevValue() const { return prevValue; }

 private:
  engine::Routine HitRoutine();

  int prevValue = 0;
  engine::RoutineHandle hitRoutine_;
  engine::Subscription stateSub_, progressSub_;
};

}  // namespace game
