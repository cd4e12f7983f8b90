#pragma once
// The screen of the bonus safe finale: showing it starts the game, hiding it stops it.
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "game/ui/framework/gui_screen.h"

namespace game {

class BonusScreen : public GUIScreen {
 public:
  engine::ObjectRef<engine::GameObject> bonusRoot;  // scene data: the finale's game

  void Show(bool immediately, Action action) override;
  void Hide(bool immediately, Action action) override;
};

}  // namespace game
