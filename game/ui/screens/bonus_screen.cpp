/*
 * Ties the bonus finale to the screen's visibility: after the base class has done its part, Show
 * traces and requests PrepareToStart through bonusRoot, and Hide does the same with NotStarted.
 */
#include "game/ui/screens/bonus_screen.h"

#include "game/finales/bonus_game.h"
#include "game/ui/screens/finale_game_state.h"

namespace game {

void BonusScreen::Show(bool immediately, Action action) {
  GUIScreen::Show(immediately, std::move(action));
  TraceFinaleGameState("Bonus", "PrepareToStart");
  SetFinaleGameState<BonusGame>(bonusRoot.Get(), "BonusScreen", BonusGameState::PrepareToStart, true);
}

void BonusScreen::Hide(bool immediately, Action action) {
  GUIScreen::Hide(immediately, std::move(action));
  TraceFinaleGameState("Bonus", "NotStarted");
  SetFinaleGameState<BonusGame>(bonusRoot.Get(), "BonusScreen", BonusGameState::NotStarted, false);
}

}  // namespace game
