#pragma once
// The game's own exit dialog, opened by the back key when the channel has none (GemsCollect
// paused the game and put the adverts away). It sits over every screen and popup and is not
// queued behind them.
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "game/core/base_behaviour.h"

namespace game {

class ExitGamePopup : public BaseBehaviour {
 public:
  // Scene data: where the "mini_video" advert goes back when the dialog closes.
  engine::ObjectRef<engine::ui::RectTransform> mini_video;

  // A slide that was running when the back key came switched input off; the dialog needs it.
  void OnEnable() override;

  // Buttons.
  void ClosePanel();
  void ExitGame();

  bool LastEventStatus() const { return _lastEventStatus; }

 private:
  bool _lastEventStatus = true;
};

}  // namespace game
