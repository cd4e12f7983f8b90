/*
 * Maps a stored player level onto an entry of the world table and reads that table from text.
 * ParseWorldData fills loose raw structs and keeps the entries that pass the range checks;
 * ChooseLevel and PickLevelFlowValue then find the level, and FlowTypeFromConfig with
 * ChooseFlowData find the template that builds it. The functions keep no state between calls.
 */
#include "game/level/level_flow.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/json/json_reader.h"

namespace game {
namespace {

// Members start outside every valid range, so a level that misses one is told from one that set it.
constexpr int kUnset = -1000;

// Plain ints, so a number outside an enum can be refused before it is cast.
struct RawLevel {
  int type = kUnset;
  int finishType = kUnset;
  int levelIndex = kUnset;
  void Read(engine::JsonReader& r) {
    r.Read("type", type);
    r.Read("finishType", finishType);
    r.Read("levelIndex", levelIndex);
  }
};

struct RawWorld {
  std::vector<RawLevel> worldData;
  bool hasLevels = false;
  void Read(engine::JsonReader& r) { hasLevels = r.Read("worldData", worldData); }
};

// The test relies on the enumerators running without gaps from None to Bonus; a value added after
// Bonus needs a new upper bound.
bool KnownLevelType(int v) { return v >= static_cast<int>(LevelType::None) && v <= static_cast<int>(LevelType::Bonus); }
bool KnownSequenceName(int v) {
  return v >= static_cast<int>(SequenceName::None) && v <= static_cast<int>(SequenceName::BossFight);
}

}  // namespace

LevelChoice ChooseLevel(int playerLevel, int levelsPerWorld) {
  const int perWorld = std::max(1, levelsPerWorld);
  // Counting from 0 makes the division work: level 13 with 5 per world gives n = 12, so world 2,
  // level 2.
  const int n = std::max(1, playerLevel) - 1;
  return {n / perWorld, n % perWorld};
}

std::optional<LevelFlowValue> PickLevelFlowValue(std::span<const LevelFlowWorldData> worlds, LevelChoice choice) {
  if (worlds.empty()) return std::nullopt;
  // A player past the last world stays in it and goes round its levels: world 7 of a table of 3
  // becomes index 2. The empty test must come first, as std::clamp needs an upper bound not below
  // the lower.
  const int w = std::clamp(choice.world, 0, static_cast<int>(worlds.size()) - 1);
  const auto& levels = worlds[static_cast<std::size_t>(w)].worldData;
  if (levels.empty()) return std::nullopt;
  const int i = std::clamp(choice.worldLevel, 0, static_cast<int>(levels.size()) - 1);
  return levels[static_cast<std::size_t>(i)];
}

FlowType FlowTypeFromConfig(int chunkFlowType) {
  if (chunkFlowType >= static_cast<int>(FlowType::None) && chunkFlowType <= static_cast<int>(FlowType::Test))
    return static_cast<FlowType>(chunkFlowType);
  return FlowType::Flow7;
}

const FlowData* ChooseFlowData(std::span<const FlowData> flows, FlowType type) {
  for (const FlowData& f : flows)
    if (f.type == type) return &f;
  // The pointer leads into the caller's list, so it lasts only as long as that list is unchanged.
  return flows.empty() ? nullptr : &flows.front();
}

std::optional<std::vector<LevelFlowWorldData>> ParseWorldData(std::string_view text, std::string_view owner) {
  engine::JsonParseResult doc = engine::ParseJson(text, owner);
  if (!doc) {
    engine::Log::Warning(doc.error);
    return std::nullopt;
  }
  if (!doc.value.is_array()) {
    engine::Log::Warning(std::string(owner) + ": expected an array of worlds");
    return std::nullopt;
  }
  std::vector<RawWorld> raw;
  if (!engine::ReadJsonDocument(doc.value, owner, raw)) return std::nullopt;

  std::vector<LevelFlowWorldData> worlds;
  for (std::size_t w = 0; w < raw.size(); ++w) {
    LevelFlowWorldData world;
    for (std::size_t i = 0; i < raw[w].worldData.size(); ++i) {
      const RawLevel& l = raw[w].worldData[i];
      const std::string where = std::string(owner) + ": world " + std::to_string(w) + " level " + std::to_string(i);
      // A member that was absent still holds -1000 and fails here. A dropped level moves later
      // ones up: if level 1 of 0..3 is bad, level 2 lands at index 1, while the warnings keep the
      // numbering of the text.
      if (!KnownLevelType(l.type) || !KnownSequenceName(l.finishType) || l.levelIndex < 0) {
        engine::Log::Warning(where + " needs \"type\" 0..6, \"finishType\" -1..3 and \"levelIndex\" >= 0; skipping it");
        continue;
      }
      world.worldData.push_back(
          {static_cast<LevelType>(l.type), static_cast<SequenceName>(l.finishType), l.levelIndex});
    }
    if (world.worldData.empty()) {
      engine::Log::Warning(std::string(owner) + ": world " + std::to_string(w) + " has no usable level; skipping it");
      continue;
    }
    worlds.push_back(std::move(world));
  }
  if (worlds.empty()) {
    engine::Log::Warning(std::string(owner) + ": no world with a usable level");
    return std::nullopt;
  }
  return worlds;
}

std::string_view FlowTypeText(FlowType type) {
  switch (type) {
    case FlowType::None: return "None";
    case FlowType::Flow1: return "Flow1";
    case FlowType::Flow2: return "Flow2";
    case FlowType::Flow3: return "Flow3";
    case FlowType::Flow4: return "Flow4";
    case FlowType::Flow5: return "Flow5";
    case FlowType::Flow6: return "Flow6";
    case FlowType::Flow7: return "Flow7";
    case FlowType::Test: return "Test";
  }
  return "None";
}

}  // namespace game
