#pragma once
// The settings dialog: the sound, music and vibration toggles (each a component of its own on its
// button), the legal pages, the privacy-consent reset and the buttons only some channels have.
#include <memory>

#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "game/ui/framework/gui_popup.h"

namespace game {

class SettingsPopup : public GUIPopup {
 public:
  static constexpr float kPopScale = 0.6f;
  static constexpr float kPopSeconds = 0.3f;

  // Scene data.
  engine::ObjectRef<engine::GameObject> _gdprRoot;     // the consent note, hidden on show
  engine::ObjectRef<engine::GameObject> popupRoot;     // the dialog body
  engine::ObjectRef<engine::GameObject> vivoFeedBack;  // "vivo" channel only
  engine::ObjectRef<engine::GameObject> moreGameBtn;   // "oppo" channel only

  void Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) override;
  void OnEnable() override;   // reports every switch the player flips to the trace
  void OnDisable() override;
  void Hide(bool immediately, Action action) override;

  // Buttons.
  void CloseSettings();
  void OpenPrivacy();
  void OpenUserAgree();
  void ShowGDRP();
  void OpenMoreGame();

 private:
  engine::Subscription soundSub_, musicSub_, vibroSub_;
};

}  // namespace game
