#pragma once
// The failure screen: why the run ended, and a restart of the same level.
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "game/obstacles/obstacle_types.h"
#include "game/ui/framework/gui_screen.h"

namespace game {

class LevelFailedScreen : public GUIScreen {
 public:
  // Scene data: the explanation panels for Fall, NoPower and WrongChoose.
  engine::ObjectRef<engine::ui::Text> levelText;
  engine::ObjectRef<engine::GameObject> jumper;
  engine::ObjectRef<engine::GameObject> power;
  engine::ObjectRef<engine::GameObject> button;

  // The reason of the latest failure. Obstacles and the fall trigger set it as they end a run;
  // nothing resets it, so a failure that sets none explains itself with the previous one.
  static FailState CurrentFailState();
  static void SetCurrentFailState(FailState state);

  void Show(bool immediately, Action action) override;
  void OnRestartClicked();

 private:
  bool restarting_ = false;
};

// Rebuilds the level for the unchanged player level, shows the main screen and resets the camera;
// onReady runs once the level is built.
void RestartLevel(std::function<void()> onReady);

}  // namespace game
