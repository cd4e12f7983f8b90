#pragma once
// Asks for a rating: the player picks one to five stars, then rates in the store or leaves.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/ui/framework/gui_popup.h"

namespace game {

struct StarsAndButtons {
  engine::ObjectRef<engine::ui::Button> btn;
  engine::ObjectRef<engine::ui::Image> star;
};

class RateUsPopup : public GUIPopup {
 public:
  std::string starOn = "UiGameBarStar";
  std::string starOff = "UiGameBarStarOff";

  // Scene data.
  std::vector<StarsAndButtons> _buttons;  // left to right
  engine::ObjectRef<engine::GameObject> notNowRoot;
  engine::ObjectRef<engine::GameObject> lateAndRateRoot;

  int currentStar = 0;  // 0: no star chosen

  void Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) override;
  void OnEnable() override;   // each star button reports its own position
  void OnDisable() override;  // every star binding goes

  // Lights the stars up to index (0-based) and offers the rate button.
  void ButtonClickedIndex(int index);
  // Closes and opens the game's store page (channel setting "storePageUrl", https only).
  void RateClicked();
  void CloseClicked();

 private:
  void ShowStars(int lit);
};

}  // namespace game
