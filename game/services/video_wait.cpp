/*
 * Shows or hides a video button's group by whether its placement can play. CheckPlacement
 * remembers the placement, and a later refresh event for the same placement repeats the check
 * without the caller's force.
 */
#include "game/services/video_wait.h"

#include "game/player_data/player_manager.h"
#include "game/services/game_helper_manager.h"
#include "game/services/sdk_manager.h"

namespace game {

void VideoWait::OnEnable() { refreshSub_ = GameHelperManager::OnVideoRefresh.Subscribe(this, &VideoWait::OnVideoRefresh); }

void VideoWait::OnDisable() { refreshSub_.Reset(); }

void VideoWait::CheckPlacement(const std::string& placement, bool isShow) {
  currentPlacement = placement;
  const bool ready = SDKManager::IsAdReady(placement);
  SetButtonState(isShow || ready);
}

void VideoWait::SetButtonState(bool ready) {
  if (auto* normal = normalImage.Get()) normal->SetActive(ready);
  if (auto* loading = loadingImage.Get()) loading->SetActive(false);
  if (auto* button = mainButton.Get())
    if (auto* group = button->gameObject()->Parent()) group->SetActive(ready);
  // With targetLevel 2, a player at level 2 leaves the badge as it is and one at level 3 turns it
  // on, whatever ready says.
  if (auto* badge = adImage.Get(); badge && PlayerManager::PlayerLevel() > targetLevel) badge->SetActive(true);
}

void VideoWait::OnVideoRefresh(std::string placement) {
  if (!currentPlacement.empty() && !placement.empty() && currentPlacement == placement)
    CheckPlacement(placement, false);
}

}  // namespace game
