#pragma once
// Advert visibility across the exit dialog's pause, and the refresh notice for video buttons.
#include <string>

#include "engine/core/event.h"
#include "game/core/scene_singleton.h"

namespace game {

class GameHelperManager : public SceneSingleton<GameHelperManager> {
 public:
  bool isShowingNativeAd = false;   // the "load_msg" block is up
  bool isRestoreByExit = false;     // it comes back when the exit dialog closes
  bool isShowingMiniVideo = false;  // the main screen's "mini_video" is meant to be up
  bool isRestoreMiniVideo = false;  // it comes back when the exit dialog closes

  // placement: video buttons of that placement check their readiness again.
  static inline engine::Event<std::string> OnVideoRefresh;

  void RefreshVideoPlacement(const std::string& placement) { OnVideoRefresh.Raise(placement); }
};

}  // namespace game
