/*
 * Sets the engine's target frame rate to 60 when its component starts.
 */
#pragma once
#include "engine/core/time.h"
#include "game/core/base_behaviour.h"

namespace game {

class FrameRate : public BaseBehaviour {
 public:
  static constexpr int kTargetFrameRate = 60;
  void Start() override { engine::Time::SetTargetFrameRate(kTargetFrameRate); }
};

}  // namespace game
