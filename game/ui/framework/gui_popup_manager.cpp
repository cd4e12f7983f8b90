/*
 * Takes one popup at a time through delay, slide-in and slide-out, and queues requests that arrive
 * meanwhile. ShowPopupWithId finds the popup and waits its delay, ShowStep makes it current, and
 * the callback in HidePopupWithId clears it and pulls the next request. showPending_ covers the
 * delay, hiding_ the slide-out, and isInTransition_ feeds the shared input switch. The backdrop
 * fades on its own, and a close event that waits for its fade-out is raised by FinishFadeOut.
 */
#include "game/ui/framework/gui_popup_manager.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "game/ui/framework/gui_screen_manager.h"

namespace game {

void GUIPopupManager::Awake() {
  SceneSingleton::Awake();
  if (auto* image = fade.Get()) {
    image->SetColor(fadeColorFrom);
    image->gameObject()->SetActive(false);
  }
  auto test = std::find_if(popups.begin(), popups.end(),
                           [](const auto& p) { return p && p->Id() == PopupId::VideoTestPopup; });
  if (test != popups.end()) popups.erase(test);
}

void GUIPopupManager::Start() { OnPopupManagerReseted.Raise(); }

void GUIPopupManager::OnDestroy() {
  // Cleared before the input switch is worked out again, so this manager no longer counts as busy.
  isInTransition_ = false;
  SceneSingleton::OnDestroy();
  GUIScreenManager::UpdateInputSwitch();
}

bool GUIPopupManager::HasPopup(PopupId id) const {
  for (const auto& p : popups)
    if (p && p->Id() == id) return true;
  return false;
}

void GUIPopupManager::ShowPopupWithId(PopupId id, std::shared_ptr<PopupArgs> args) {
  // A popup whose delay still runs counts as up: two shows racing would leave the first one on
  // screen with no way to close it.
  if (CurrentPopup() || showPending_) {
    QueuePopup(id, std::move(args));
    return;
  }
  StopBackdrop();
  GUIPopup* popup = nullptr;
  for (const auto& p : popups)
    if (p && p->Id() == id) {
      popup = p.Get();
      break;
    }
  if (!popup) {
    engine::Log::Warning("No popup to show with id = " + PopupIdName(id));
    // A queued id nobody has must not leave the backdrop of the previous popup up for good.
    if (auto* image = fade.Get(); image && image->gameObject()->ActiveSelf() && popupsQueue.empty())
      FadeOutBackdrop(fadeTime, std::nullopt);
    else
      DequeuePopup();
    return;
  }
  showPending_ = true;
  engine::ObjectRef<GUIPopupManager> self(this);
  engine::ObjectRef<GUIPopup> ref(popup);
  // The callback holds object references, as the manager or the popup may be destroyed during the
  // delay: without the manager nothing runs, without the popup ShowStep goes on to the queue.
  Invoke(popup->Delay(), [self, ref, args] {
    if (self) self->ShowStep(ref, args);
  });
}

void GUIPopupManager::ShowStep(engine::ObjectRef<GUIPopup> ref, std::shared_ptr<PopupArgs> args) {
  // Cleared first, because DequeuePopup goes through ShowPopupWithId, which would put the request
  // back in the queue while this is set.
  showPending_ = false;
  auto* popup = ref.Get();
  if (!popup) {
    engine::Log::Warning("GUIPopupManager: the popup to show was destroyed during its delay; skipped");
    DequeuePopup();
    return;
  }
  const PopupId id = popup->Id();
  SetIsInTransition(true);
  currentPopup_ = ref;
  popup->gameObject()->SetActive(true);
  engine::ObjectRef<GUIPopupManager> self(this);
  popup->Show(std::move(args), false, [self] {
    ADManager::Instance().CloseAd("mini_video");
    // Closed while still sliding in: the hide owns the transition now.
    if (self && !self->hiding_) self->SetIsInTransition(false);
  });
  Trevik::trackScreen(PopupIdName(id));
  // Settles a fade still running on the image, so that the end of an old fade-out cannot hide the
  // backdrop under this popup.
  StopBackdrop();
  if (auto* image = fade.Get()) {
    image->gameObject()->SetActive(true);
    fadeMaterial_ = popup->FadeMat();
    if (popup->dimBackdrop)
      FadeBackdrop(fadeColorTo, fadeTime).SetEase(fadeType);
    else
      image->SetColor(fadeColorFrom);
  }
  engine::Trace::Emit("popup", {{"id", PopupIdName(id)}, {"action", "shown"}, {"dimmed", popup->dimBackdrop}});
  OnPopupShowed.Raise(id);
}

void GUIPopupManager::HidePopupWithId(PopupId id) {
  auto* popup = CurrentPopup();
  // Already sliding out: its close is reported once, and a second hide would end the transition
  // of whatever popup comes next.
  if (popup && popup->Id() == id && hiding_) return;
  StopBackdrop();
  // Hiding an id that is not up still raises the close event for its listeners, but nothing
  // slides, the queue is untouched and no trace entry is written.
  if (!popup || popup->Id() != id) {
    OnPopupClosed.Raise(id);
    return;
  }
  hiding_ = true;
  SetIsInTransition(true);
  engine::ObjectRef<GUIPopupManager> self(this);
  engine::ObjectRef<GUIPopup> ref(popup);
  popup->Hide(false, [self, ref] {
    auto* manager = self.Get();
    if (!manager) return;
    manager->hiding_ = false;
    manager->SetIsInTransition(false);
    if (ref) ref->gameObject()->SetActive(false);
    // Must be empty before DequeuePopup, or ShowPopupWithId would see a popup still up and queue
    // the next request again.
    manager->currentPopup_.Reset();
    manager->DequeuePopup();
  });
  // With nothing queued, the backdrop fades for as long as the popup's own transitions take, and
  // the close event waits for that fade.
  if (popupsQueue.empty()) {
    FadeOutBackdrop(popup->MaxTransitionTime(), id);
  } else {
    // The next popup follows: the backdrop stays up between them.
    RaiseClosed(id);
  }
}

void GUIPopupManager::CloseCurrentPopup() {
  if (auto* popup = CurrentPopup()) HidePopupWithId(popup->Id());
}

void GUIPopupManager::QueuePopup(PopupId id, std::shared_ptr<PopupArgs> args) {
  popupsQueue.push_back({id, std::move(args)});
}

void GUIPopupManager::DequeuePopup() {
  if (popupsQueue.empty()) return;
  // Taken out and popped before the show, since ShowPopupWithId may change this same queue.
  auto next = std::move(popupsQueue.front());
  popupsQueue.pop_front();
  ShowPopupWithId(next.popupId, std::move(next.popupArgs));
}

void GUIPopupManager::SetIsInTransition(bool value) {
  if (value == isInTransition_) return;
  isInTransition_ = value;
  GUIScreenManager::UpdateInputSwitch();
}

engine::Tween GUIPopupManager::FadeBackdrop(glm::vec4 to, float duration) {
  auto* image = fade.Get();
  if (!image) return {};
  // Runs on real time, unlike the popup's delay, which counts game time.
  return engine::ui::TweenColor(image, to, duration).SetRealTime();
}

void GUIPopupManager::FadeOutBackdrop(float duration, std::optional<PopupId> closed) {
  // With no backdrop there is no fade to wait for, so the close is raised at once.
  if (!fade) {
    if (closed) RaiseClosed(*closed);
    return;
  }
  fadingOut_ = true;
  // Kept in a member and not in the tween's callback, so that StopBackdrop can still raise it when
  // it cuts the fade short.
  closeAfterFade_ = closed;
  engine::ObjectRef<GUIPopupManager> self(this);
  FadeBackdrop(fadeColorFrom, duration).OnComplete([self] {
    if (self) self->FinishFadeOut();
  });
}

void GUIPopupManager::StopBackdrop() {
  if (auto* image = fade.Get()) engine::Tween::KillTweens(image);
  if (fadingOut_) FinishFadeOut();
}

void GUIPopupManager::FinishFadeOut() {
  fadingOut_ = false;
  if (auto* image = fade.Get()) {
    image->SetColor(fadeColorFrom);
    image->gameObject()->SetActive(false);
  }
  // The exchange empties the member before the event goes out, so a listener that calls back into
  // the manager cannot raise the same close twice.
  if (auto closed = std::exchange(closeAfterFade_, std::nullopt)) RaiseClosed(*closed);
}

void GUIPopupManager::RaiseClosed(PopupId id) {
  engine::Trace::Emit("popup", {{"id", PopupIdName(id)}, {"action", "closed"}});
  OnPopupClosed.Raise(id);
}

}  // namespace game
