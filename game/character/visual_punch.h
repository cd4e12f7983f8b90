#pragma once
// A short scale punch of a character's drawn body, for moments the player should notice (a body
// upgrade bought). Only the visual swells: `visual` scales about its parent's origin (the feet),
// and `riders` (things on bones the visual does not carry, such as the hat) are carried along so
// they stay seated. Bones, colliders and the gameplay scale are never touched.
#include <vector>

#include <glm/glm.hpp>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "game/core/base_behaviour.h"

namespace game {

class VisualPunch : public BaseBehaviour {
 public:
  engine::ObjectRef<engine::GameObject> visual;
  std::vector<engine::ObjectRef<engine::GameObject>> riders;
  float strength = 0.22f;  // the first swell, as a fraction of the size
  float duration = 0.4f;   // real seconds: it plays in menus too

  // Restarts the punch from the rest size.
  void Punch();
  bool Punching() const { return punching_; }
  float CurrentScale() const { return scale_; }
  // The punch's size at a fraction u of its duration: up, a smaller rebound, then rest at 1.
  static float ScaleAt(float u, float strength);

  void OnDisable() override;   // puts everything back at rest
  void LateUpdate() override;  // re-seats the riders on this frame's pose

 private:
  engine::Routine PunchRoutine();
  void Apply(float s);

  engine::RoutineHandle routine_;
  float scale_ = 1.f;
  bool punching_ = false;
};

}  // namespace game
