#pragma once
// The room's own exit dialog, for channels without one of their own. While it is up the game
// is paused.
#include "game/core/base_behaviour.h"

namespace game {

class ExitGameRoom : public BaseBehaviour {
 public:
  void OnEnable() override;  // pauses the room
  void ClosePanel();
  void ExitGame();
};

}  // namespace game
