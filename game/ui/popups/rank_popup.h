#pragma once
// The rank-up popup: the bar fills, the badge swells, turns into the next rank and settles; then
// the continue button shows.
#include <memory>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progression/rank_manager.h"
#include "game/ui/framework/gui_popup.h"

namespace game {

struct RankPopupArgs : PopupArgs {
  explicit RankPopupArgs(RankOffer o) : offer(std::move(o)) {}
  RankOffer offer;
};

// Opens the rank popup when the rank manager has a promotion to offer and a popup manager is there
// to show it.
void OfferRankUp();

class RankPopup : public GUIPopup {
 public:
  engine::ObjectRef<engine::GameObject> btnContinueRoot;
  engine::ObjectRef<engine::ui::Text> rankName;
  engine::ObjectRef<engine::ui::Image> rankImage;
  engine::ObjectRef<engine::ui::Image> rankProgress;  // filled

  void Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) override;
  void Hide(bool immediately, Action action) override;
  void OnClosePopup();  // the continue button

  const RankPopupArgs* Args() const { return _args.get(); }

 private:
  engine::Routine AddLevel();
  void ShowRankData(const RankData& data);

  std::shared_ptr<RankPopupArgs> _args;
  engine::RoutineHandle addLevel_;
};

}  // namespace game
