#pragma once
// The gym room scene "Room": the 3D gym with its three fit-up stations, the camera views, the
// fit-up panels, the tip text, the exit dialog and the loading canvas back to "Main".

namespace content {

void BuildRoomScene();

// How many equipment items each station holds: enough for the top level's window.
inline constexpr int kRoomStationItems[3] = {14, 14, 12};

// The gym room's sprites in the interface atlas (once a process).
void RegisterRoomSprites();

}  // namespace content
