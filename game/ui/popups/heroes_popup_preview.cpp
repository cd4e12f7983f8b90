/*
 * Poses, sizes and dresses a hero model for the menus. Its body parts are looked up on first need,
 * so sizing and dressing work whether or not Start has run. Animation states are borrowed from the
 * running PlayerController.
 */
#include "game/ui/popups/heroes_popup_preview.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/render/mesh_renderer.h"
#include "game/character/character_outfit.h"
#include "game/character/player_body_scaler.h"
#include "game/character/player_controller.h"

namespace game {

void NewCharUI::FindParts() {
  if (found_) return;
  // Set before the search, so a model without these parts is not searched again. Parts added later
  // are not picked up.
  found_ = true;
  scalers_.clear();
  gameObject()->GetComponentsInChildren<PlayerBodyScaler>(scalers_, true);
  outfit_ = gameObject()->GetComponentInChildren<CharacterOutfit>(true);
}

void NewCharUI::Start() {
  FindParts();
  if (animator) animator->SetLayerMask(1, _actionMask);
  selectedSize = 0.5f;
  SelectedSize();
}

void NewCharUI::SelectedSize() {
  FindParts();
  for (PlayerBodyScaler* s : scalers_) s->ChangeScales(selectedSize);
  for (engine::MeshRenderer* r : _blendRenderers)
    for (int i = 0; i < r->BlendShapeCount(); ++i) r->SetBlendShapeWeight(i, selectedSize * 100.f);
  if (scaleRoot) scaleRoot->GetTransform().SetLocalScale(glm::vec3(scaleMin + (scaleMax - scaleMin) * selectedSize));
}

void NewCharUI::OnUnlockNewChar() { PlayAnimationState(AnimatorState::FinalFlex); }

void NewCharUI::OnOpenShop() {
  PlayAnimationState(AnimatorState::InShop);
  CheckOutfit();
}

void NewCharUI::OnPreViewShop() { PlayAnimationState(AnimatorState::InShop); }

void NewCharUI::CheckOutfit() {
  FindParts();
  if (outfit_) outfit_->CheckOutfit();
}

void NewCharUI::PlayAnimationState(AnimatorState state, std::function<void()> endAction) {
  engine::Trace::Emit("preview_anim", {{"hero", Name(CurrentType)}, {"state", Name(state)}});
  PlayerController* pc = PlayerController::Instance();
  // The trace is sent even when no pose can be played; endAction is not called in that case.
  if (!animator || !pc) return;
  PlayStateAndClip(*animator, pc->PlayerStates(), state, {}, std::move(endAction));
}

}  // namespace game
