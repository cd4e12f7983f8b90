#pragma once
// A slot beside the road that a track segment carries: it holds one decor piece of its size from
// the current set, and swaps it when the decor changes.
#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "game/core/base_behaviour.h"
#include "game/progression/decor_manager.h"

namespace game {

class DecorSpawner : public BaseBehaviour {
 public:
  explicit DecorSpawner(DecorSizeType sizeType = DecorSizeType::None) : size(sizeType) {}

  DecorSizeType size = DecorSizeType::None;
  engine::ObjectRef<engine::GameObject> currentDecor;

  // A template of our size from the decor manager, copied under us at local position 0; nothing
  // without a manager or a template.
  void GenerateDecor();

  void Start() override;      // every component of the segment has woken
  void OnEnable() override;   // joins OnDecorChanged
  void OnDisable() override;  // leaves it

 private:
  void OnDecorChanged();
  engine::Subscription decorSub_;
};

}  // namespace game
