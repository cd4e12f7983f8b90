#include "game/ui/screens/armwrestling_screen.h"

#include "game/finales/wrestling_game.h"
#include "game/ui/screens/finale_game_state.h"

namespace game {
namespace {
void SetWrestlingState(engine::GameObject* root, WrestlingGameState state) {
  if (!root) return;
  if (auto* game = root->GetComponentInChildren<WrestlingGame>(true)) game->SetGameState(state);
}
}  // namespace

void ArmwrestlingScreen::Show(bool immediately, Action action) {
  GUIScreen::Show(immediately, std::move(action));
  DisplayWrestling();
}

void ArmwrestlingScreen::Hide(bool immediately, Action action) {
  GUIScreen::Hide(immediately, std::move(action));
  TraceFinaleGameState("Armwrestling", "NotStarted");
  SetWrestlingState(wrestlingRoot.Get(), WrestlingGameState::NotStarted);
}

void ArmwrestlingScreen::DisplayWrestling() {
  TraceFinaleGameState("Armwrestling", "PrepareToStart");
  SetWrestlingState(wrestlingRoot.Get(), WrestlingGameState::PrepareToStart);
}

}  // namespace game
