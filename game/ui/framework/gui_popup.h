#pragma once
// A dialog over the current screen, sliding like a screen's widgets. Derived popups override Show
// and Hide (calling these) and close themselves through GUIPopupManager::CloseCurrentPopup.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "game/core/base_behaviour.h"
#include "game/ui/framework/popup_id.h"
#include "game/ui/framework/screen_item_transition.h"

namespace game {

class GUIPopup : public BaseBehaviour {
 public:
  using Action = std::function<void()>;

  float delay = 0.f;  // between the show request and the show, seconds of game time
  PopupId id = PopupId::None;
  // Deactivated whenever the popup shows or hides.
  engine::ObjectRef<engine::ui::RectTransform> iphoneXRoot;
  std::vector<ScreenItemTransition> transitions;
  // Name of the material the backdrop draws with while this popup is up.
  std::string fadeMat;
  // False for a popup that frames a 3D stage of its own: the backdrop still takes the taps but
  // stays clear, so the stage is not dimmed; the popup covers the screen below itself.
  bool dimBackdrop = true;

  PopupId Id() const { return id; }
  float Delay() const { return delay; }
  const std::string& FadeMat() const { return fadeMat; }
  float MaxTransitionTime() const { return game::MaxTransitionTime(transitions); }

  // The base ignores args; action runs when the transition is over (see GUIScreen).
  virtual void Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action);
  virtual void Hide(bool immediately, Action action) { HideAndShow(false, immediately, std::move(action)); }

 protected:
  void HideAndShow(bool show, bool immediately, Action action);
};

}  // namespace game
