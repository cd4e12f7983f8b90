#pragma once
// The boss arena at the end of a BossFight level: a low round stage with corner posts and ropes
// beyond the road's end, and the trigger that starts the bout as the hero arrives.
#include "engine/scene/game_object.h"

namespace content {

// Where the boss stands, ahead of the arena slot (the hero stops at the slot itself).
inline constexpr float kBossAhead = 3.2f;

// Builds the arena under `slot`.
void BuildBossArena(engine::GameObject& slot);

// Makes every BossArena slot of the level layouts an arena. Call once when the scene is built.
void InstallBossArenaFurnisher();

}  // namespace content
