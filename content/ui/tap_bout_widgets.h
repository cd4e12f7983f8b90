#pragma once
// What the boss and bonus screens show while their bout runs: the emptying bar, the "X"
// multiplier and the popping tap prompt, with the bout itself (BossGame, BonusGame) and its
// difficulty list on each screen's game object.
#include "content/ui/end_screens.h"
#include "game/finales/bonus_game.h"
#include "game/finales/boss_game.h"

namespace content {

struct TapBoutWidgets {
  game::BossGame* boss = nullptr;
  game::BonusGame* bonus = nullptr;
};

// Call after BuildEndScreens, with what it returned; screens that are missing are skipped with a
// warning.
TapBoutWidgets BuildTapBoutWidgets(const EndScreens& screens);

}  // namespace content
