#pragma once
// The full-screen face of a simulated advert in the window: a neutral advert card (the word
// "Ad" in the game's language, a countdown and, once it ran out, a close button), never the
// placement's wire name. While an advert plays it takes every touch: the backdrop catches the
// interface's presses and the game hears no finger at all. While the overlay exists, adverts wait
// for its close button.
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/base_behaviour.h"

namespace game {

class AdOverlay : public BaseBehaviour {
 public:
  static constexpr int kSortOrder = 10000;  // above every screen and popup

  void Awake() override;       // builds its canvas and joins the frame's input phase
  void LateUpdate() override;  // follows the advert now playing
  void OnDestroy() override;   // gives the touches back

  // The card's words: the SDK's translation, else the built-in Chinese.
  static std::string TitleText();
  static std::string CloseText();

 private:
  void CaptureInput();  // input phase, before the game hears this frame's fingers

  engine::GameObject* panel_ = nullptr;
  engine::ui::Text* title_ = nullptr;
  engine::ui::Text* countdown_ = nullptr;
  engine::ui::Text* closeLabel_ = nullptr;
  engine::ui::Button* close_ = nullptr;
  int inputHook_ = -1;
};

}  // namespace game
