#pragma once
// The main screen's rank badge: the current rank's name and icon, the bar towards the next rank,
// and a video button that adds points on some levels.
#include "engine/core/event.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/base_behaviour.h"
#include "game/services/video_wait.h"

namespace game {

class RankController : public BaseBehaviour {
 public:
  engine::ObjectRef<engine::ui::Text> rankName;
  engine::ObjectRef<engine::ui::Image> rankImage;
  engine::ObjectRef<engine::ui::Image> rankProgress;  // filled
  engine::ObjectRef<VideoWait> addPointsVideo;

  // True when the video button is offered on this player level (rankUpEvery: 0 never, 1 and -1
  // every level, otherwise its multiples), with ranks still to reach.
  static bool IsVideoOffered(int rankUpEvery, int playerLevel, bool allRanksUnlocked);

  void OnEnable() override;  // redraws on every rank-up
  void OnDisable() override;

  void ShowRank();
  void OnAddPointsClick();  // the video button

 private:
  void ShowFill();
  void HideVideo();
  engine::Subscription rankUpSub_;
};

}  // namespace game
