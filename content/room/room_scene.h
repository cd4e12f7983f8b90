#pragma once
// The gym room scene "Room": the 3D gym with its three fit-up stations, the camera views, the
// fit-up panels, the tip text, the exit dialog and the loading canvas back to "Main".

#include "engine/render/mesh.h"

namespace content {

void BuildRoomScene();

// How many equipment items each station holds: enough for the top level's window.
inline constexpr int kRoomStationItems[3] = {14, 14, 12};

// The mesh of a station's item: its tier follows from the item's place past the window.
engine::MeshPtr StationItemMesh(int station, int item);
// Every mesh the room shows, made ahead of its first visit (each is made once a process).
void MakeRoomMeshes();

// The gym room's sprites in the interface atlas (once a process).
void RegisterRoomSprites();

}  // namespace content
