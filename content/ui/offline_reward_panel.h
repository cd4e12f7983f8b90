#pragma once
// The main screen's offline reward panel and the loading panel that takes the player to the gym
// room. Both start hidden. The main screen calls CheckOfflineReward() when it first shows and
// MainToRoom() from its room button.
#include "engine/scene/game_object.h"
#include "game/progression/offline_reward.h"

namespace content {

// canvasRoot is the main scene's canvas (or a layer under it drawn above the screens).
game::OfflineReward* BuildOfflineRewardPanel(engine::GameObject& canvasRoot);

// The panel's sprites in the interface atlas (once a process).
void AddOfflineRewardSprites();

}  // namespace content
