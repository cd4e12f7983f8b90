#pragma once
// The rank ladder, the rank manager, the main screen's rank badge with its video button, and the
// rank-up popup.
#include "content/ui/ui_framework.h"
#include "game/progression/rank_manager.h"
#include "game/ui/hud/rank_controller.h"
#include "game/ui/popups/rank_popup.h"
#include "game/ui/screens/main_screen.h"

namespace content {

struct RankParts {
  game::RankManager* manager = nullptr;
  game::RankController* badge = nullptr;
  game::RankPopup* popup = nullptr;
};

// The ladder from the lowest rank: names, translation keys and badge sprites.
std::vector<game::RankData> RankLadder();

// Call while the "Main" scene is built, after the main screen: the badge dresses the screen's
// rankBadge object.
RankParts BuildRank(engine::GameObject& managers, const UiFramework& ui, game::MainScreen* screen);

// A badge shield per rank in the interface atlas (once a process).
void AddRankSprites();

}  // namespace content
