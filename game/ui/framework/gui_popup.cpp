/*
 * Starts the popup's slides and books the caller's action for MaxTransitionTime later, or with no
 * wait when the change is immediate.
 */
#include "game/ui/framework/gui_popup.h"

namespace game {

void GUIPopup::Show(std::shared_ptr<PopupArgs> /*args*/, bool immediately, Action action) {
  HideAndShow(true, immediately, std::move(action));
}

void GUIPopup::HideAndShow(bool show, bool immediately, Action action) {
  PlayTransitions(transitions, show, immediately);
  if (action) Invoke(immediately ? 0.f : MaxTransitionTime(), std::move(action));
  if (auto* root = iphoneXRoot.Get()) root->gameObject()->SetActive(false);
}

}  // namespace game
