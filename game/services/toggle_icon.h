#pragma once
// Shared by the three settings toggles: the button click and the on/off atlas icon.
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/base_behaviour.h"

namespace game {

class ToggleIcon : public BaseBehaviour {
 public:
  static constexpr const char* kOnSprite = "UiToggleOn";
  static constexpr const char* kOffSprite = "UiToggleOff";

  // Scene data: the image that shows the switch; none is fine (nothing is shown).
  engine::ObjectRef<engine::ui::Image> icon;

  // Shows the switch's icon; only when the atlas has the sprites.
  void Refresh();

  void Awake() override;      // joins the button on the same object, when there is one
  void OnEnable() override { Refresh(); }
  void OnDestroy() override;

 protected:
  virtual bool IsOn() const = 0;
  virtual void Clicked() = 0;

 private:
  engine::ObjectRef<engine::ui::Button> button_;
  engine::ui::ClickEvent::Id clickId_ = 0;
};

}  // namespace game
