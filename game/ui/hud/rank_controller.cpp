/*
 * Draws the rank badge from the rank manager and the remote game config, and runs its rewarded
 * video. ShowRank is the full redraw, called on each rank-up while the badge is enabled; it
 * decides on the video button, then the fill, then the name and icon. A watched video adds points
 * and may lead to a rank-up offer, after which only the button and the fill are refreshed.
 */
#include "game/ui/hud/rank_controller.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/trace.h"
#include "game/core/extension_methods.h"
#include "game/player_data/player_manager.h"
#include "game/progression/rank_manager.h"
#include "game/sdk/trevik.h"
#include "game/services/sdk_manager.h"
#include "game/ui/hud/atlas_manager.h"
#include "game/ui/hud/ui_feedback.h"
#include "game/ui/popups/rank_popup.h"

namespace game {
namespace {

const engine::ui::Sprite* UiSprite(const std::string& name) {
  if (auto* atlas = AtlasManager::Instance()) return atlas->GetUISprite(name);
  return engine::ui::SpriteAtlas::Instance().Find(name);
}

}  // namespace

bool RankController::IsVideoOffered(int rankUpEvery, int playerLevel, bool allRanksUnlocked) {
  // Zero has to leave before the modulo, which is undefined for it. With rankUpEvery 3, level 6
  // gets the offer and level 7 does not.
  if (rankUpEvery == 0 || allRanksUnlocked) return false;
  return playerLevel % rankUpEvery == 0;  // 1 and -1 divide every level
}

void RankController::OnEnable() { rankUpSub_ = RankManager::OnRankUp.Subscribe(this, &RankController::ShowRank); }

void RankController::OnDisable() { rankUpSub_.Reset(); }

void RankController::ShowRank() {
  auto* ranks = RankManager::Instance();
  // A missing manager counts as every rank unlocked: no video is offered and ShowFill draws a full
  // bar.
  const bool allUnlocked = !ranks || ranks->IsAllRanksUnlocked();
  const bool offered = IsVideoOffered(Trevik::gameConfig().rankUpEvery, PlayerManager::PlayerLevel(), allUnlocked);
  if (offered) {
    if (auto* video = addPointsVideo.Get()) video->CheckPlacement(TrevikApp::AD_RANK_POINTS, false);
  } else {
    HideVideo();
  }
  ShowFill();
  const RankData* data = ranks ? ranks->GetCurrentRankData() : nullptr;
  std::string shownName;
  // This switch covers the icon as well as the name. When it is on but there is no rank data, both
  // keep what they showed before.
  if (Trevik::gameConfig().rankNamesEnabled == 1) {
    if (data) {
      shownName = ExtensionMethods::Translate(data->rankName, data->rankNameKey);
      if (auto* text = rankName.Get()) {
        text->gameObject()->SetActive(true);
        text->SetText(shownName);
      }
      if (auto* image = rankImage.Get()) image->SetSprite(UiSprite(data->rankSprite));
    }
  } else if (auto* text = rankName.Get()) {
    text->gameObject()->SetActive(false);
  }
  engine::Trace::Emit("rank_badge", {{"rank", RankManager::Rank()},
                                     {"name", shownName},
                                     {"fill", rankProgress ? rankProgress->FillAmount() : 0.f},
                                     {"video", offered}});
}

void RankController::ShowFill() {
  auto* ranks = RankManager::Instance();
  const bool allUnlocked = !ranks || ranks->IsAllRanksUnlocked();
  // RankProgress is in percent while the fill runs from 0 to 1: 45 gives 0.45, and 130 is held at
  // 1.
  if (auto* bar = rankProgress.Get())
    bar->SetFillAmount(allUnlocked ? 1.f : std::clamp(RankManager::RankProgress() * 0.01f, 0.f, 1.f));
}

void RankController::HideVideo() {
  auto* video = addPointsVideo.Get();
  if (!video) return;
  // Without a placement a readiness refresh cannot bring the button back.
  video->currentPlacement.clear();
  video->SetButtonState(false);
}

void RankController::OnAddPointsClick() {
  UiFeedback::PlayButtonClick();
  // The badge can be destroyed while the video plays, so the callback holds a reference it can
  // test instead of a bare this.
  engine::ObjectRef<RankController> self(this);
  TrevikAds::showRewarded(TrevikApp::AD_RANK_POINTS, [self](bool success) {
    RankController* badge = self.Get();
    if (!success) {
      if (badge)
        if (auto* video = badge->addPointsVideo.Get()) video->CheckPlacement(TrevikApp::AD_RANK_POINTS, false);
      return;
    }
    // The points are earned even if the badge went while the video played.
    if (auto* ranks = RankManager::Instance()) ranks->AddVideoPoints();
    OfferRankUp();
    if (!badge) return;
    // Hiding comes after OfferRankUp, so the button ends hidden even if a rank-up in between has
    // run ShowRank and offered it again. ShowFill then reads the progress with the new points in
    // it.
    badge->HideVideo();
    badge->ShowFill();
  });
}

}  // namespace game
