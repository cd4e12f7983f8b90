#pragma once
// The 3D hero shown in the menus: the shop's main preview, a previewed wish target and the won hero.
#include <functional>
#include <vector>

#include "engine/animation/animation_player.h"
#include "engine/scene/game_object.h"
#include "game/character/animator_state.h"
#include "game/core/base_behaviour.h"
#include "game/progression/hero_catalog.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class CharacterOutfit;
class PlayerBodyScaler;

class NewCharUI : public BaseBehaviour {
 public:
  engine::AnimationPlayer* animator = nullptr;
  engine::BoneMask _actionMask;
  std::vector<engine::MeshRenderer*> _blendRenderers;
  engine::GameObject* scaleRoot = nullptr;
  float scaleMin = 1.8f;
  float scaleMax = 2.2f;
  float selectedSize = 0.5f;
  PlayerCharType CurrentType = PlayerCharType::None;

  void Start() override;  // the preview stands at half size, muscles half grown
  void SelectedSize();
  void OnUnlockNewChar();  // the won hero flexes
  void OnOpenShop();       // shop pose, dressed in the current hat
  void OnPreViewShop();    // shop pose as the template stands
  void CheckOutfit();
  void PlayAnimationState(AnimatorState state, std::function<void()> endAction = {});

 private:
  void FindParts();
  bool found_ = false;
  std::vector<PlayerBodyScaler*> scalers_;
  CharacterOutfit* outfit_ = nullptr;
};

}  // namespace game
