/*
 * Collects a star rating and reacts to the two ways out of the dialog. OnEnable binds each star
 * button to its index, and a press goes through ButtonClickedIndex, which lights the stars, stores
 * currentStar and swaps the not-now root for the rate root. Show resets all of that for a new
 * visit.
 */
#include "game/ui/popups/rate_us_popup.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/sdk/channel_sdk.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/hud/ui_feedback.h"

namespace game {
namespace {

void SetActive(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

void ClosePopup() {
  if (auto* popups = GUIPopupManager::Instance()) popups->CloseCurrentPopup();
}

}  // namespace

void RateUsPopup::ShowStars(int lit) {
  // lit is a count, not an index: 3 lights positions 0, 1 and 2, and 0 turns every star off.
  for (int p = 0; p < static_cast<int>(_buttons.size()); ++p)
    if (auto* image = _buttons[static_cast<std::size_t>(p)].star.Get()) image->SetSprite(p < lit ? starOn : starOff);
}

void RateUsPopup::Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) {
  GUIPopup::Show(std::move(args), immediately, std::move(action));
  ShowStars(0);
  currentStar = 0;
  SetActive(notNowRoot.Get(), true);
  SetActive(lateAndRateRoot.Get(), false);
}

void RateUsPopup::OnEnable() {
  // The listeners hold a reference that is resolved on each click, so a click does nothing once
  // the popup is gone.
  engine::ObjectRef<RateUsPopup> self(this);
  for (int i = 0; i < static_cast<int>(_buttons.size()); ++i)
    if (auto* b = _buttons[static_cast<std::size_t>(i)].btn.Get())
      b->OnClick().AddListener([self, i] {
        if (auto* me = self.Get()) me->ButtonClickedIndex(i);
      });
}

void RateUsPopup::OnDisable() {
  // Undoes OnEnable, so enabling the popup again does not bind a star twice.
  for (const auto& s : _buttons)
    if (auto* b = s.btn.Get()) b->OnClick().RemoveAllListeners();
}

void RateUsPopup::ButtonClickedIndex(int index) {
  if (index < 0 || index >= static_cast<int>(_buttons.size())) return;
  ShowStars(index + 1);
  currentStar = index + 1;
  SetActive(notNowRoot.Get(), false);
  SetActive(lateAndRateRoot.Get(), true);
  engine::Trace::Emit("rate_us", {{"stars", currentStar}});
}

void RateUsPopup::RateClicked() {
  UiFeedback::PlayButtonClick();
  // Closing comes before the address check, so the popup goes away even when no store page is set.
  ClosePopup();
  engine::Trace::Emit("rate_us", {{"action", "rate"}, {"stars", currentStar}});
  const std::string& url = ChannelSdk::Settings().storePageUrl;
  if (url.empty()) {
    engine::Log::Warning("RateUsPopup: no store page to open; set storePageUrl in channel.json");
    return;
  }
  CoreManager::Instance().OpenUrl(url, "storePageUrl");
}

void RateUsPopup::CloseClicked() {
  UiFeedback::PlayButtonClick();
  ClosePopup();
  engine::Trace::Emit("rate_us", {{"action", "not_now"}});
}

}  // namespace game
