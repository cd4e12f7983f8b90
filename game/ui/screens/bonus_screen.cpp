#include "game/ui/screens/bonus_screen.h"

#include "game/ui/screens/finale_game_state.h"

namespace game {

void BonusScreen::Show(bool immediately, Action action) {
  GUIScreen::Show(immediately, std::move(action));
  // BonusGame is not in the game yet: it takes PrepareToStart here, from bonusRoot.
  TraceFinaleGameState("Bonus", "PrepareToStart");
}

void BonusScreen::Hide(bool immediately, Action action) {
  GUIScreen::Hide(immediately, std::move(action));
  // BonusGame is not in the game yet: it takes NotStarted here, from bonusRoot.
  TraceFinaleGameState("Bonus", "NotStarted");
}

}  // namespace game
