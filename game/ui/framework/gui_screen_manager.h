#pragma once
// Switches the one current screen: hides it, waits the next screen's delay, shows the next one,
// with interface input off while this runs. Requests that come in meanwhile queue once each.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/scene_singleton.h"
#include "game/ui/framework/gui_screen.h"
#include "game/ui/framework/screen_id.h"

namespace game {

class GUIScreenManager : public SceneSingleton<GUIScreenManager> {
 public:
  engine::ObjectRef<engine::ui::Canvas> guiCanvas;
  engine::ObjectRef<engine::ui::RectTransform> guiCanvasRect;
  engine::ObjectRef<engine::GameObject> uiParticlesCamera;
  std::vector<engine::ObjectRef<GUIScreen>> screens;  // the first entry with an id wins
  ScreenId mainScreen = ScreenId::Main;
  engine::ObjectRef<engine::GameObject> screensRoot;
  std::deque<ScreenId> screensQueue;

  engine::ui::Canvas* GuiCanvas() const { return guiCanvas.Get(); }
  engine::ui::RectTransform* GuiCanvasRect() const { return guiCanvasRect.Get(); }
  GUIScreen* CurrentScreen() const { return currentScreen_.Get(); }

  static inline ScreenId CurrentScreenId = ScreenId::None;
  static inline ScreenId PreviousScreendId = ScreenId::None;

  // previous, requested: a switch was accepted, before the screen is looked up.
  static inline engine::Event<ScreenId, ScreenId> OnScreenWillBeShown;
  // previous, current: the new screen has become current.
  static inline engine::Event<ScreenId, ScreenId> OnScreenChanged;

  void Awake() override;  // registers, no screen current yet
  void Start() override;  // every screen of the scene has woken: the main screen shows
  void OnDestroy() override;  // a scene left mid-switch must not keep input off

  void ShowScreenWithId(ScreenId id) { ShowScreenWithId(id, GetScreenDelay(id)); }
  void ShowScreenWithId(ScreenId id, float delay);
  float GetScreenDelay(ScreenId id) const;
  // Warns "No screen with id = " when absent.
  GUIScreen* GetScreenById(ScreenId id) const;
  // The hidden screen's id stays current, so asking for it again does nothing.
  void HideCurrentScreen();
  void DequeueScreen();
  void EnableParticlesCamera(bool enable);

  bool IsInTransition() const { return isInTransition_; }
  // Interface input is off exactly while true; an equal value does nothing.
  void SetIsInTransition(bool value);
  // Input is off while either this manager or the popup manager slides, so one ending never
  // switches it on under the other.
  static void UpdateInputSwitch();

 private:
  // The switch under way, held here so that its callbacks carry only a number: callbacks that
  // small are kept inside the callback object and a switch during play allocates none.
  struct PendingSwitch {
    bool pending = false;
    engine::ObjectRef<GUIScreen> hidden;
    engine::ObjectRef<GUIScreen> next;
    float delay = 0.f;
  };

  GUIScreen* FindScreen(ScreenId id) const;
  void ShowStep(engine::ObjectRef<GUIScreen> screen);
  // The registered manager that made a callback with this serial, or none once it is gone.
  static GUIScreenManager* Alive(std::uint64_t serial);
  void OnSwitchHidden();
  void OnSwitchDelayed();

  engine::ObjectRef<GUIScreen> currentScreen_;
  bool isInTransition_ = false;
  PendingSwitch switch_;
  std::uint64_t serial_ = 0;
  static inline std::uint64_t nextSerial_ = 0;
};

}  // namespace game
