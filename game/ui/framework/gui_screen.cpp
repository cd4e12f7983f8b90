#include "game/ui/framework/gui_screen.h"

namespace game {

void GUIScreen::HideAndShow(bool show, bool immediately, Action action) {
  PlayTransitions(transitions, show, immediately);
  // Game time on purpose: a paused game holds the switch, while the slides themselves run on.
  if (action) Invoke(immediately ? 0.f : MaxTransitionTime(), std::move(action));
}

}  // namespace game
