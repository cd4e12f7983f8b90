#include "game/finales/boss_game.h"

#include "game/character/player_controller.h"

namespace game {

// The hero drops back to the road and then finishes the level.
void BossGame::TellHeroComplete() {
  auto* controller = PlayerController::Instance();
  if (auto* hero = controller ? controller->CurrentCharacter() : nullptr) hero->OnBossComplete();
}

}  // namespace game
