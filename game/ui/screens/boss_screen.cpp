/*
 * Ties the boss finale to the screen's visibility: Show requests PrepareToStart and Hide
 * NotStarted, each after the base call and a trace. Despite its name, bonusRoot is where the
 * BossGame is reached.
 */
#include "game/ui/screens/boss_screen.h"

#include "game/finales/boss_game.h"
#include "game/ui/screens/finale_game_state.h"

namespace game {

void BossScreen::Show(bool immediately, Action action) {
  GUIScreen::Show(immediately, std::move(action));
  TraceFinaleGameState("Boss", "PrepareToStart");
  SetFinaleGameState<BossGame>(bonusRoot.Get(), "BossScreen", BossGameState::PrepareToStart, true);
}

void BossScreen::Hide(bool immediately, Action action) {
  GUIScreen::Hide(immediately, std::move(action));
  TraceFinaleGameState("Boss", "NotStarted");
  SetFinaleGameState<BossGame>(bonusRoot.Get(), "BossScreen", BossGameState::NotStarted, false);
}

}  // namespace game
