/*
 * Passes each scene's sprite registration on to the screens and popups that define the sprites, so
 * a new popup's sprites are registered ahead with the rest only once its call is added here.
 */
#include "content/sprites/interface_sprites.h"

#include "content/room/room_scene.h"
#include "content/sprites/interface_icons.h"
#include "content/ui/chest_room.h"
#include "content/ui/heroes_popup.h"
#include "content/ui/main_screen.h"
#include "content/ui/missions_popup.h"
#include "content/ui/offline_reward_panel.h"
#include "content/ui/rank_widgets.h"
#include "content/ui/settings_widgets.h"

namespace content {

void AddMainSceneSprites() {
  AddInterfaceIcons();
  AddMainScreenSprites();
  AddMissionsSprites();
  AddRankSprites();
  AddOfflineRewardSprites();
  AddHeroesPopupSprites();
  AddChestSprites();
  dialog::RegisterSprites();
}

void AddRoomSprites() { RegisterRoomSprites(); }

}  // namespace content
