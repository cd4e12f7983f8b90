#pragma once
// The steel safe at the end of a bonus level: the trigger that starts the bout, the safe with its
// dented door, the shake, the hit flash and the burst of gold when the door swings open.
#include "engine/render/mesh.h"
#include "engine/scene/game_object.h"

namespace engine {
class MeshRenderer;
}

namespace content {

// Door blend shapes: 0 bulges the whole door as it bursts open, 1..6 are dents spread over it.
inline constexpr int kSafeDoorShapes = 7;

// The door panel in its hinge's space: the hinge on the right edge (+X), the panel reaching to
// -X, its dentable front facing -Z (the hero).
engine::MeshPtr SafeDoorMesh();
// Adds the kSafeDoorShapes shapes to a renderer of SafeDoorMesh().
void AddSafeDoorShapes(engine::MeshRenderer& door);

// Builds the whole safe under `slot`, whose origin is where the hero stops in front of it.
void BuildBonusSafe(engine::GameObject& slot);

// Makes every BonusSafe slot of the level layouts a safe. Call once when the scene is built.
void InstallBonusSafeFurnisher();

}  // namespace content
