#pragma once
// The dust and chips a finish wall throws when the hero bursts it; gone once they settled.
#include <vector>

#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "game/core/base_behaviour.h"

namespace game {

class FinishWallBurst : public BaseBehaviour {
 public:
  void Update() override {
    systems_.clear();
    gameObject()->GetComponentsInChildren(systems_);
    for (engine::ParticleSystem* ps : systems_)
      if (ps->IsAlive()) return;
    engine::Destroy(gameObject());
  }

 private:
  std::vector<engine::ParticleSystem*> systems_;
};

}  // namespace game
