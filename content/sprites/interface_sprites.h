#pragma once
// Every sprite the Main scene's and the gym room's interfaces register, gathered so the boot can
// register them before those scenes exist and paint them a slice at a time behind its loading
// bar. The builders still register what they use; a second registration paints nothing again.

namespace content {

void AddMainSceneSprites();
void AddRoomSprites();

}  // namespace content
