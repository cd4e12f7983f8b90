#pragma once
// The screens that end a level: level complete, failure, the arm-wrestling revive, and the three
// tap finales' screens.
#include "content/ui/ui_framework.h"
#include "game/ui/screens/armwrestling_revive_screen.h"
#include "game/ui/screens/armwrestling_screen.h"
#include "game/ui/screens/bonus_screen.h"
#include "game/ui/screens/boss_screen.h"
#include "game/ui/screens/congrat_screen.h"
#include "game/ui/screens/level_failed_screen.h"

namespace content {

struct EndScreens {
  game::CongratScreen* congrat = nullptr;
  game::LevelFailedScreen* failed = nullptr;
  game::ArmwrestlingReviveScreen* revive = nullptr;
  game::ArmwrestlingScreen* armwrestling = nullptr;
  game::BonusScreen* bonus = nullptr;
  game::BossScreen* boss = nullptr;
};

// Call while the "Main" scene is built, after BuildUiFramework made ui: builds the six screens
// under ui.screensRoot, registers them, and lets a finished level open the level-complete screen.
// Returns the screens built (all null, with a warning, when ui has no screens root).
EndScreens BuildEndScreens(const UiFramework& ui);

}  // namespace content
