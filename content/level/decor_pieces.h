#pragma once
// The decor sets beside the road: low-poly islets, rocks and boats over the water, colourful
// blocks rising from the city fog, and the spawner points each track segment carries.
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/progression/decor_manager.h"

namespace engine {
class GameObject;
}

namespace content {

// Length of road a slot of the size covers (the finale areas: their whole segment).
float DecorSizeLength(game::DecorSizeType size);

// Every set with a template list per size; a piece is centred on its spawner, spans the size's
// length along z and stands on y = 0 (the water surface), reaching well below it so climbs of
// the road never show a floating base.
std::vector<game::DecorData> DecorTable();
// The same table, made once a process: the Main scene is built again after every gym visit.
const std::vector<game::DecorData>& SharedDecorTable();

// Spawner points on both sides of a segment of the given name and length: the two finale areas
// get one slot of their own kind a side, every other stretch is filled with the longest slots
// that fit, from its start.
void AddDecorSpawners(engine::GameObject& segmentRoot, std::string_view segmentName, float length);

// Distance of a spawner from the centre line, and its height under the deck (the water surface).
inline constexpr float kDecorSideOffset = 17.f;
inline constexpr float kDecorHeight = -2.f;

// The wide planes under the camera: the water, and the city fog tinted by the preset.
engine::MeshPtr WaterPlaneMesh();
engine::MeshPtr CityFogMesh();

}  // namespace content
