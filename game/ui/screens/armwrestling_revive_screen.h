#pragma once
// After a lost arm-wrestle: a revive for a rewarded video, or, a little later, a restart.
#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/services/video_wait.h"
#include "game/ui/framework/gui_screen.h"

namespace game {

class ArmwrestlingReviveScreen : public GUIScreen {
 public:
  // The revive video played through: the hero takes up the bout again.
  static inline engine::Event<> OnRevive;

  // Scene data.
  engine::ObjectRef<engine::ui::Text> levelText;
  engine::ObjectRef<engine::ui::RectTransform> noThxRoot;  // the restart link
  engine::ObjectRef<VideoWait> receive;                    // the revive button

  void Show(bool immediately, Action action) override;
  void OnDisable() override;  // the pending restart link dies with the visit

  void OnReviveClicked();
  void OnRestartClicked();

 private:
  engine::Routine ShowNoThxAfter(float seconds);
  engine::RoutineHandle noThxRoutine_;
  bool busy_ = false;  // a revive video plays, or the restart has begun
};

}  // namespace game
