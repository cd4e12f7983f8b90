#pragma once
// What a level is made of before it is built: the flows (one generator template each), the world
// table and the rules that map the stored player level onto one of its entries.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/prefab.h"
#include "game/level/level_data.h"

namespace game {

enum class FlowType { None = 0, Flow1, Flow2, Flow3, Flow4, Flow5, Flow6, Flow7, Test };

// One generator template of the scene.
struct FlowData {
  FlowType type = FlowType::None;
  engine::Prefab link;  // a root carrying a TrackGenerator
};

// One level of the world table.
struct LevelFlowValue {
  LevelType type = LevelType::Regular;
  SequenceName finishType = SequenceName::Walls;
  int levelIndex = 0;  // layout of the generator template to start with

  bool operator==(const LevelFlowValue&) const = default;
};

struct LevelFlowWorldData {
  std::vector<LevelFlowValue> worldData;
};

// 0-based world and level-in-world of a stored player level (from 1). Levels below 1 count as 1 and
// a levelsPerWorld below 1 as 1, so no input can divide by zero.
struct LevelChoice {
  int world = 0;
  int worldLevel = 0;
};
LevelChoice ChooseLevel(int playerLevel, int levelsPerWorld);

// The entry a choice names: the world clamped into the table, then the level into that world.
// Empty worlds are never stored (ParseWorldData drops them), but a table without any entry gives
// nullopt.
std::optional<LevelFlowValue> PickLevelFlowValue(std::span<const LevelFlowWorldData> worlds, LevelChoice choice);

// chunkFlowType as a flow: a number that is no FlowType means Flow7.
FlowType FlowTypeFromConfig(int chunkFlowType);
// The first template of that flow; without one the first template; nullptr for an empty list.
const FlowData* ChooseFlowData(std::span<const FlowData> flows, FlowType type);

// The "worldData" text as a world table. Bad levels are dropped with a warning; a text that is no
// JSON array of worlds, or that leaves no world with a level, gives nullopt (the caller keeps its
// own table and says so).
std::optional<std::vector<LevelFlowWorldData>> ParseWorldData(std::string_view text, std::string_view owner);

std::string_view FlowTypeText(FlowType type);

}  // namespace game
