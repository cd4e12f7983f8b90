#pragma once
// The arm-wrestling area: the table with its trigger, pieces and confetti, and the opponent's
// placer with his three marks and the brick wall he breaks.
#include "engine/scene/game_object.h"

namespace content {

// Where the hero's walk ends (the end of the area's road) and what stands beyond it, along the
// area from its start.
inline constexpr float kWrestlingAreaLength = 30.f;
inline constexpr float kWrestlingTableZ = kWrestlingAreaLength + 1.2f;
inline constexpr float kWrestlerPlacerZ = kWrestlingAreaLength;
// The opponent's size over the hero's at the same power.
inline constexpr float kArmwrestlerOverHero = 1.2f;

// Furnishes a WrestlingTable slot: the ArmWrestlingTable and the hero's table trigger.
void BuildWrestlingTable(engine::GameObject& slot);
// Furnishes the arm-wrestler's Enemy slot: an ObstaclePlacerArmWrestler with his start, wall and
// table marks, the wall, and the floor beyond the road's end that they stand on.
void BuildArmWrestlerPlacer(engine::GameObject& slot);

// Makes every WrestlingTable slot of the level layouts a table. Call once when the scene is built,
// with the enemy furnishers (which place the arm-wrestler's placer).
void InstallWrestlingFurnishers();

}  // namespace content
