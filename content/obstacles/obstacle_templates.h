#pragma once
// Templates of every ordinary obstacle kind. The hero comes from -Z; each template's trigger
// areas sit in front of it and call its obstacle (TriggerListenerObstacle).
#include <vector>

#include "engine/scene/prefab.h"
#include "game/obstacles/obstacle_types.h"

namespace content {

inline constexpr float kFullWallWidth = 10.f;
inline constexpr float kHalfWallWidth = 5.f;

// The fractured walls: brick, glass, stone, fence, money and gold, full and half.
bool IsFracturedWallKind(game::ObstacleType kind);
engine::Prefab FracturedWallTemplate(game::ObstacleType kind, bool interactOnHit = false);
// Cardboard boxes, barrels and wooden crates.
engine::Prefab BoxPileTemplate(game::ObstacleType kind);
engine::Prefab DeathWallTemplate();
engine::Prefab LandSawTemplate();
engine::Prefab SimpleBlockTemplate(game::ObstacleType kind);  // SimpleCubeSmall or SimpleCubeMedium
engine::Prefab TreadmillTemplate();
engine::Prefab JumperTemplate(bool bonus);
// The tool-choice brick wall whose right tool is `right`, offering all three tools.
engine::Prefab ChoiceWallTemplate(game::ToolType right);
engine::Prefab KeyDoorTemplate();
engine::Prefab ButtonDoorTemplate();

// Every template of a kind, the Random… kinds included (their variants).
std::vector<engine::Prefab> TemplatesOf(game::ObstacleType kind);
// Every ordinary kind the catalog holds.
const std::vector<game::ObstacleType>& OrdinaryKinds();

}  // namespace content
