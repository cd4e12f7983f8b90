#pragma once
// Low-poly gym equipment and the room around it. Each builder returns one mesh with its colours
// baked in, standing on its base (y = 0 at the bottom), facing -Z (toward the room's centre view).
// Each is made once a process and shared: nobody may change their vertices.
#include "engine/render/mesh.h"

namespace content::gym {

// Better equipment comes in higher tiers (0 plain iron, 1 coloured, 2 gold trim and beyond).
engine::MeshPtr DumbbellRack(int tier);
engine::MeshPtr Treadmill(int tier);
engine::MeshPtr WeightBench(int tier);
engine::MeshPtr PunchingBag(int tier);

// Floor, walls with windows and skirting, a mirror wall and ceiling lamps; the inside is
// x -7..7, z -8..9, height 5.
engine::MeshPtr RoomShell();

}  // namespace content::gym
