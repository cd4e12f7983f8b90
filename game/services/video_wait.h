#pragma once
// On every video-offer button: the button's group shows only while its placement can play. Put it
// outside that group (on the offer's holder or its screen): inside, hiding the group would also stop
// it hearing the refresh that brings the group back.
#include <string>

#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "game/core/base_behaviour.h"

namespace game {

class VideoWait : public BaseBehaviour {
 public:
  engine::ObjectRef<engine::ui::Button> mainButton;  // its parent object is the group shown and hidden
  engine::ObjectRef<engine::GameObject> normalImage;
  engine::ObjectRef<engine::GameObject> loadingImage;  // optional, always hidden
  engine::ObjectRef<engine::GameObject> adImage;       // optional video badge
  int targetLevel = 0;  // the badge shows from player level targetLevel + 1 on
  std::string currentPlacement;

  void OnEnable() override;   // listens for refreshes
  void OnDisable() override;

  // isShow forces the button on (a caller's own rule, such as the first level).
  void CheckPlacement(const std::string& placement, bool isShow);
  void SetButtonState(bool ready);

 private:
  void OnVideoRefresh(std::string placement);
  engine::Subscription refreshSub_;
};

}  // namespace game
