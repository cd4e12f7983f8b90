#pragma once
// A full-screen screen whose widgets slide between hidden and shown places. Derived screens
// override Show and Hide (calling these) and the engine's OnEnable/OnDisable hooks.
#include <functional>
#include <vector>

#include "game/core/base_behaviour.h"
#include "game/ui/framework/screen_id.h"
#include "game/ui/framework/screen_item_transition.h"

namespace game {

class GUIScreen : public BaseBehaviour {
 public:
  using Action = std::function<void()>;

  float delay = 0.f;  // wait after the previous screen is hidden, seconds of game time
  ScreenId id = ScreenId::None;
  std::vector<ScreenItemTransition> transitions;

  ScreenId Id() const { return id; }
  virtual float Delay() const { return delay; }
  float MaxTransitionTime() const { return game::MaxTransitionTime(transitions); }

  // action (may be empty) runs once the transition is over: the next frame when immediate,
  // after MaxTransitionTime seconds of game time when animated.
  virtual void Show(bool immediately, Action action) { HideAndShow(true, immediately, std::move(action)); }
  virtual void Hide(bool immediately, Action action) { HideAndShow(false, immediately, std::move(action)); }
  virtual void ForceShow(bool immediately, Action action) { Show(immediately, std::move(action)); }
  virtual void ForceHide(bool immediately, Action action) { Hide(immediately, std::move(action)); }

 protected:
  void HideAndShow(bool show, bool immediately, Action action);
};

}  // namespace game
