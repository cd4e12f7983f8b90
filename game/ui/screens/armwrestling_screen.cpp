#include "game/ui/screens/armwrestling_screen.h"

#include "game/ui/screens/finale_game_state.h"

namespace game {

void ArmwrestlingScreen::Show(bool immediately, Action action) {
  GUIScreen::Show(immediately, std::move(action));
  DisplayWrestling();
}

void ArmwrestlingScreen::Hide(bool immediately, Action action) {
  GUIScreen::Hide(immediately, std::move(action));
  // WrestlingGame is not in the game yet: it takes NotStarted here, from wrestlingRoot.
  TraceFinaleGameState("Armwrestling", "NotStarted");
}

void ArmwrestlingScreen::DisplayWrestling() {
  // WrestlingGame is not in the game yet: it takes PrepareToStart here, from wrestlingRoot.
  TraceFinaleGameState("Armwrestling", "PrepareToStart");
}

}  // namespace game
