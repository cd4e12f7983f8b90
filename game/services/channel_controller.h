#pragma once
// A button that exists only on some store channels (more games, feedback window).
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "game/core/base_behaviour.h"

namespace game {

enum class ChannelType { OppoCenter = 0, VivoFeedBack = 1, VivoWindow = 2 };

class ChannelController : public BaseBehaviour {
 public:
  ChannelType channelType = ChannelType::OppoCenter;
  engine::ObjectRef<engine::ui::Button> btn;  // found on our object when it wakes
  engine::ObjectRef<engine::GameObject> feedBackWindow;

  void Awake() override;      // hooks the click
  void Start() override;      // shows the button only on its channel
  void OnDestroy() override;  // unhooks the click

  void OnClick();

 private:
  engine::ui::ClickEvent::Id clickId_ = 0;
};

}  // namespace game
