/*
 * Runs the settings dialog: Show resets the consent note, pops the body in and picks the channel
 * buttons, while the button handlers pass on to the SDK and pay services. Between OnEnable and
 * OnDisable three subscriptions trace the sound, music and vibration switches; the switches
 * themselves are not changed here.
 */
#include "game/ui/popups/settings_popup.h"

#include "engine/core/trace.h"
#include "engine/tween/tween.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "game/services/sdk_manager.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/hud/ui_feedback.h"

namespace game {
namespace {

void SetActive(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

void Report(const char* action) { engine::Trace::Emit("settings", {{"action", action}}); }

}  // namespace

void SettingsPopup::Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) {
  GUIPopup::Show(std::move(args), immediately, std::move(action));
  SetActive(_gdprRoot.Get(), false);
  if (auto* body = popupRoot.Get()) {
    engine::Transform& t = body->GetTransform();
    // A tween left from an earlier showing would fight the new one over the same scale.
    engine::Tween::KillTweens(&t);
    // The body starts at 0.6 and grows to 1 in 0.3 seconds; OutBack carries it slightly past 1
    // before it settles.
    t.SetLocalScale(glm::vec3(kPopScale));
    // Popups move in real time: the exit dialog may have stalled the game clock.
    engine::Tween::Scale(t, 1.f, kPopSeconds).SetEase(engine::Ease::OutBack).SetRealTime();
  }
  // The names must match exactly; on any other channel both buttons are hidden.
  const std::string& channel = CoreManager::Instance().GetChannel();
  SetActive(vivoFeedBack.Get(), channel == "vivo");
  SetActive(moreGameBtn.Get(), channel == "oppo");
}

void SettingsPopup::OnEnable() {
  // The subscriptions live in members because OnDisable has to end them; the handlers capture
  // nothing of the popup.
  soundSub_ = SoundManager::OnSoundOn.Subscribe([](bool on) { engine::Trace::Emit("settings", {{"sound", on}}); });
  musicSub_ = SoundManager::OnMusicOn.Subscribe([](bool on) { engine::Trace::Emit("settings", {{"music", on}}); });
  vibroSub_ = VibroController::OnVibroOn.Subscribe([](bool on) { engine::Trace::Emit("settings", {{"vibration", on}}); });
}

void SettingsPopup::OnDisable() {
  soundSub_.Reset();
  musicSub_.Reset();
  vibroSub_.Reset();
}

void SettingsPopup::Hide(bool immediately, Action action) {
  GUIPopup::Hide(immediately, std::move(action));
  // The pop-in may still be running; the scale it stops at does not matter, since Show sets it
  // anew.
  if (auto* body = popupRoot.Get()) engine::Tween::KillTweens(&body->GetTransform());
}

void SettingsPopup::CloseSettings() {
  UiFeedback::PlayButtonClick();
  if (auto* popups = GUIPopupManager::Instance()) popups->CloseCurrentPopup();
}

void SettingsPopup::OpenPrivacy() {
  Report("privacy");
  SDKManager::ShowPrivacy();
}

void SettingsPopup::OpenUserAgree() {
  Report("user_agreement");
  SDKManager::ShowUserAgree();
}

void SettingsPopup::ShowGDRP() {
  UiFeedback::PlayButtonClick();
  Trevik::revokeGdprConsent();
  // The note tells the player the press took effect.
  SetActive(_gdprRoot.Get(), true);
  Report("revoke_consent");
}

void SettingsPopup::OpenMoreGame() {
  Report("more_games");
  PayManager::Instance().OpenMoreGame();
}

}  // namespace game
