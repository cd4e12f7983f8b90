#pragma once
// The full-screen face of a simulated advert in the window: the placement's name, a countdown and,
// once it ran out, a close button. While one exists, adverts wait for that button.
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/base_behaviour.h"

namespace game {

class AdOverlay : public BaseBehaviour {
 public:
  static constexpr int kSortOrder = 10000;  // above every screen and popup

  void Awake() override;       // builds its canvas
  void LateUpdate() override;  // follows the advert now playing
  void OnDestroy() override;

 private:
  engine::GameObject* panel_ = nullptr;
  engine::ui::Text* title_ = nullptr;
  engine::ui::Text* countdown_ = nullptr;
  engine::ui::Button* close_ = nullptr;
};

}  // namespace game
