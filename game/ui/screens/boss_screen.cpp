#include "game/ui/screens/boss_screen.h"

#include "game/ui/screens/finale_game_state.h"

namespace game {

void BossScreen::Show(bool immediately, Action action) {
  GUIScreen::Show(immediately, std::move(action));
  // BossGame is not in the game yet: it takes PrepareToStart here, from bonusRoot.
  TraceFinaleGameState("Boss", "PrepareToStart");
}

void BossScreen::Hide(bool immediately, Action action) {
  GUIScreen::Hide(immediately, std::move(action));
  // BossGame is not in the game yet: it takes NotStarted here, from bonusRoot.
  TraceFinaleGameState("Boss", "NotStarted");
}

}  // namespace game
