#pragma once
// Gives every mesh under its object a colour of its own, so copies of one decor piece differ.
#include "game/core/base_behaviour.h"

namespace game {

class RandomColor : public BaseBehaviour {
 public:
  // Every component of the piece has woken: each child renderer (the object's own included) gets
  // red, green and blue drawn uniformly in 0..1 with alpha 1, in its property block.
  void Start() override;
};

}  // namespace game
