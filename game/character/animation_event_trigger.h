#pragma once
// Receives the foot events of the clips: dust at the feet and the step sound.
#include <vector>

#include "engine/animation/animation_player.h"
#include "game/core/base_behaviour.h"
#include "engine/scene/object.h"

namespace engine {
class GameObject;
class Prefab;
}  // namespace engine

namespace game {

class AnimationEventTrigger : public BaseBehaviour, public engine::AnimationEventReceiver {
 public:
  const engine::Prefab* _dustFx = nullptr;  // null: no dust
  engine::GameObject* leftSocket = nullptr;
  engine::GameObject* rightSocket = nullptr;
  bool isPlayer = true;  // only the hero's steps are heard
  float dustLifetime = 0.6f;

  bool IsStepsOn() const { return isStepsOn_; }
  void SetIsStepsOn(bool on) { isStepsOn_ = on; }

  void Event_Foot(int foot);  // while steps are on: right foot when non-zero, else left
  void FootL();               // regardless of IsStepsOn
  void FootR();
  void Land() {}

  // Puffs made ahead, enough for a running hero's steps while earlier ones are still in the air.
  static constexpr int kWarmDust = 4;

  bool OnAnimationEvent(const engine::AnimationEvent& e) override;
  void Start() override;   // the rig is built: the warm puffs are made under the feet, hidden
  void Update() override;  // puffs that have settled go back to the idle stack
  // Dust effects shown since creation; lets tests see a step without a renderer.
  int DustShown() const { return dustShown_; }
  int IdleDustCount() const { return static_cast<int>(idleDust_.size()); }

 private:
  void Step(engine::GameObject* foot, bool sound);
  void ShowDust(engine::GameObject* foot);
  void WarmDust();

  struct ActiveDust {
    engine::ObjectRef<engine::GameObject> fx;
    double until = 0.0;  // game time
  };
  std::vector<engine::ObjectRef<engine::GameObject>> idleDust_;
  std::vector<ActiveDust> activeDust_;
  bool isStepsOn_ = true;
  int dustShown_ = 0;
};

// Sits on enemies so that the shared clips' foot events find a receiver.
class AnimationEventTriggerEnemy : public BaseBehaviour, public engine::AnimationEventReceiver {
 public:
  void Event_Foot(int /*foot*/) {}
  bool OnAnimationEvent(const engine::AnimationEvent& e) override;
};

}  // namespace game
