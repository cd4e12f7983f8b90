/*
 * Replaces one full screen with another and keeps interface input off meanwhile. ShowScreenWithId
 * hides the current screen, OnSwitchHidden waits the delay, OnSwitchDelayed passes on to ShowStep,
 * and that activates the next screen, reports the change and turns to the queue. switch_ carries
 * the running switch between these steps, while their callbacks hold just a serial that Alive
 * matches to the live manager. UpdateInputSwitch joins this manager's transition flag with that of
 * the popup manager.
 */
#include "game/ui/framework/gui_screen_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/ui/event_system.h"
#include "game/sdk/trevik.h"
#include "game/ui/framework/gui_popup_manager.h"

namespace game {

void GUIScreenManager::Awake() {
  SceneSingleton::Awake();
  // A new number for each awakening, so a callback left from an earlier manager finds no match in
  // Alive.
  serial_ = ++nextSerial_;
  CurrentScreenId = ScreenId::None;
}

GUIScreenManager* GUIScreenManager::Alive(std::uint64_t serial) {
  GUIScreenManager* manager = Instance();
  return manager && manager->serial_ == serial ? manager : nullptr;
}

void GUIScreenManager::OnSwitchHidden() {
  currentScreen_.Reset();
  Invoke(switch_.delay, [serial = serial_] {
    if (GUIScreenManager* manager = Alive(serial)) manager->OnSwitchDelayed();
  });
  if (GUIScreen* hidden = switch_.hidden.Get()) hidden->gameObject()->SetActive(false);
}

void GUIScreenManager::OnSwitchDelayed() {
  // Copied out before the reset, and the reset comes before ShowStep: that may dequeue a screen
  // and begin a new switch, which needs switch_ free.
  const engine::ObjectRef<GUIScreen> next = switch_.next;
  switch_ = {};
  ShowStep(next);
}

void GUIScreenManager::Start() { ShowScreenWithId(mainScreen, GetScreenDelay(mainScreen)); }

void GUIScreenManager::OnDestroy() {
  isInTransition_ = false;
  SceneSingleton::OnDestroy();
  GUIScreenManager::UpdateInputSwitch();
}

GUIScreen* GUIScreenManager::FindScreen(ScreenId id) const {
  for (const auto& s : screens)
    if (auto* screen = s.Get(); screen && screen->Id() == id) return screen;
  return nullptr;
}

float GUIScreenManager::GetScreenDelay(ScreenId id) const {
  auto* screen = FindScreen(id);
  return screen ? screen->Delay() : 0.f;
}

GUIScreen* GUIScreenManager::GetScreenById(ScreenId id) const {
  auto* screen = FindScreen(id);
  if (!screen) engine::Log::Warning("No screen with id = " + ScreenIdName(id));
  return screen;
}

void GUIScreenManager::ShowScreenWithId(ScreenId id, float delay) {
  // CurrentScreenId moves only at the show step, so the screen being hidden counts as current.
  if (id == CurrentScreenId) return;
  if (isInTransition_) {
    // An id waits in the queue once: with B queued, asking for B again changes nothing. The delay
    // passed in is not kept; DequeueScreen asks the screen for its own.
    if (std::find(screensQueue.begin(), screensQueue.end(), id) == screensQueue.end()) screensQueue.push_back(id);
    return;
  }
  // At the first show after Awake the current id is None, and the previous id then stays as it
  // was.
  if (CurrentScreenId != ScreenId::None) PreviousScreendId = CurrentScreenId;
  OnScreenWillBeShown.Raise(PreviousScreendId, id);

  engine::ObjectRef<GUIScreen> next(FindScreen(id));
  if (!next) {
    engine::Log::Warning("No screen to show with id = " + ScreenIdName(id));
    return;
  }

  if (auto* current = currentScreen_.Get()) {
    SetIsInTransition(true);
    engine::ObjectRef<GUIScreen> hidden(current);
    // The serial path works only for the registered instance, because Alive finds the manager
    // through Instance().
    if (!switch_.pending && Instance() == this && serial_ != 0) {
      switch_ = {true, hidden, next, delay};
      current->Hide(false, [serial = serial_] {
        if (GUIScreenManager* manager = Alive(serial)) manager->OnSwitchHidden();
      });
      return;
    }
    // A second switch begun while one is still under way (input was let on meanwhile) keeps its
    // own screens.
    engine::ObjectRef<GUIScreenManager> self(this);
    current->Hide(false, [self, hidden, next, delay] {
      auto* manager = self.Get();
      if (!manager) return;
      manager->currentScreen_.Reset();
      manager->Invoke(delay, [self, next] {
        if (self) self->ShowStep(next);
      });
      if (hidden) hidden->gameObject()->SetActive(false);
    });
    return;
  }
  // With no screen up there is nothing to hide, so the next one shows at once and delay is not
  // used.
  SetIsInTransition(true);
  ShowStep(next);
}

void GUIScreenManager::ShowStep(engine::ObjectRef<GUIScreen> screen) {
  auto* s = screen.Get();
  if (!s) {
    // Destroyed during its own delay: nothing to show, but the switch must not hold input off.
    engine::Log::Warning("GUIScreenManager: the screen to show was destroyed during the switch; skipped");
    SetIsInTransition(false);
    // Comes after the flag is released, as ShowScreenWithId would queue the id again while it is
    // set.
    DequeueScreen();
    return;
  }
  currentScreen_ = screen;
  s->gameObject()->SetActive(true);
  s->Show(false, {});
  // Changes after Show and before OnScreenChanged, so the old id still stands while Show runs and
  // listeners of the event already read the new one.
  CurrentScreenId = s->Id();
  Trevik::trackScreen(s->gameObject()->Name());
  if (engine::Trace::Enabled()) engine::Trace::Emit("screen", {{"from", ScreenIdName(PreviousScreendId)}, {"to", ScreenIdName(CurrentScreenId)}});
  OnScreenChanged.Raise(PreviousScreendId, CurrentScreenId);
  // Input comes back while the slide-in still runs.
  SetIsInTransition(false);
  DequeueScreen();
}

void GUIScreenManager::HideCurrentScreen() {
  auto* current = currentScreen_.Get();
  if (!current) return;
  if (isInTransition_) {
    // The running switch already hides it; a second hide would end that switch half-way.
    engine::Log::Warning("GUIScreenManager: HideCurrentScreen during a screen switch is ignored; call it once the "
                         "switch is over (OnScreenChanged)");
    return;
  }
  SetIsInTransition(true);
  engine::ObjectRef<GUIScreen> hidden(current);
  engine::ObjectRef<GUIScreenManager> self(this);
  current->Hide(false, [self, hidden] {
    // Done before the manager is checked, so the screen is switched off even when the manager has
    // gone.
    if (hidden) hidden->gameObject()->SetActive(false);
    auto* manager = self.Get();
    if (!manager) return;
    // Once this is empty, a queued screen goes straight to ShowStep, without hiding this one a
    // second time.
    manager->currentScreen_.Reset();
    manager->SetIsInTransition(false);
    manager->DequeueScreen();
  });
}

void GUIScreenManager::DequeueScreen() {
  if (screensQueue.empty()) return;
  const ScreenId id = screensQueue.front();
  // Popped before the show, which can come back here through ShowStep and must then find the
  // following id in front.
  screensQueue.pop_front();
  ShowScreenWithId(id, GetScreenDelay(id));
}

void GUIScreenManager::EnableParticlesCamera(bool enable) {
  if (auto* camera = uiParticlesCamera.Get()) camera->SetActive(enable);
}

void GUIScreenManager::SetIsInTransition(bool value) {
  if (value == isInTransition_) return;
  isInTransition_ = value;
  UpdateInputSwitch();
}

void GUIScreenManager::UpdateInputSwitch() {
  const auto* screens = Instance();
  const auto* popups = GUIPopupManager::Instance();
  // A manager that is absent counts as not busy. Both flags are read on each call, so a popup that
  // ends its slide cannot turn input on while a screen switch still runs.
  const bool busy = (screens && screens->IsInTransition()) || (popups && popups->IsInTransition());
  engine::ui::EventSystem::SetEnabled(!busy);
}

}  // namespace game
