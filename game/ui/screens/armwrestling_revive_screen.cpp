/*
 * Offers a revive for a rewarded video and, after a configured delay, a restart link. Show resets
 * the visit and starts the delay routine; the two click handlers share busy_, so neither can start
 * while the other is under way. Success is announced through the static OnRevive event.
 */
#include "game/ui/screens/armwrestling_revive_screen.h"

#include <string>

#include "engine/core/trace.h"
#include "engine/tween/tween.h"
#include "game/core/extension_methods.h"
#include "game/player_data/player_manager.h"
#include "game/sdk/trevik.h"
#include "game/services/sdk_manager.h"
#include "game/ui/screens/level_failed_screen.h"

namespace game {

void ArmwrestlingReviveScreen::Show(bool immediately, Action action) {
  GUIScreen::Show(immediately, std::move(action));
  // The restart path never clears the flag itself, so a new visit has to.
  busy_ = false;
  const int level = PlayerManager::PlayerLevel();
  if (auto* text = levelText.Get()) text->SetText(ExtensionMethods::Translate("LEVEL " + std::to_string(level), "level_x", level));
  TrevikAds::showNative();
  // The old timer goes before the link is hidden; otherwise it could bring the link back too early
  // in this visit.
  StopRoutine(noThxRoutine_);
  if (auto* root = noThxRoot.Get()) {
    engine::Tween::KillTweens(root->transform());
    root->gameObject()->SetActive(false);
  }
  if (auto* video = receive.Get()) video->CheckPlacement(TrevikApp::AD_REW_REVIVE, false);
  // Game time: the exit dialog's pause holds the link back.
  noThxRoutine_ = StartRoutine(ShowNoThxAfter(Trevik::gameConfig().noThxDelay));
}

void ArmwrestlingReviveScreen::OnDisable() { StopRoutine(noThxRoutine_); }

engine::Routine ArmwrestlingReviveScreen::ShowNoThxAfter(float seconds) {
  co_await engine::Seconds(seconds);
  if (auto* root = noThxRoot.Get()) {
    root->gameObject()->SetActive(true);
    ExtensionMethods::BounceOnce(root->transform());
  }
}

void ArmwrestlingReviveScreen::OnReviveClicked() {
  if (busy_) return;
  busy_ = true;
  engine::ObjectRef<ArmwrestlingReviveScreen> self(this);
  // After a successful video the native ad is closed and OnRevive raised even if the screen is
  // gone; just the busy_ reset needs the screen.
  TrevikAds::showRewarded(TrevikApp::AD_REW_REVIVE, [self](bool success) {
    engine::Trace::Emit("revive", {{"success", success}});
    auto* screen = self.Get();
    if (screen) screen->busy_ = false;
    if (!success) return;  // the offer stays
    TrevikAds::closeNative();
    OnRevive.Raise();
  });
}

void ArmwrestlingReviveScreen::OnRestartClicked() {
  if (busy_) return;
  busy_ = true;
  RestartLevel([] {
    // The native block never stays over the main screen, interstitial or not.
    TrevikAds::closeNative();
    // Strictly above the setting: with firstIntAfter at 3, level 3 shows no interstitial and level
    // 4 does.
    if (PlayerManager::PlayerLevel() > Trevik::gameConfig().firstIntAfter)
      TrevikAds::showInterstitial(TrevikApp::AD_INT_RESTART, {});
  });
}

}  // namespace game
