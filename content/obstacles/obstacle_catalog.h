#pragma once
// The catalog of the main scene, the tools, and the track slots' furnishers that put placers on
// the segments of every flow.
#include <vector>

#include <glm/glm.hpp>

#include "game/obstacles/obstacle_types.h"

namespace engine {
class GameObject;
}

namespace game {
class ObstacleManager;
class ObstaclePlacer;
class ObstaclePlacerQueued;
class LootPowerPlacer;
class LootGemPlacer;
class ToolsManager;
}  // namespace game

namespace content {

// Every ordinary kind, both food packs, the gem, the key and the guess-wall pool. Enemy packs and
// finish walls come from their own content.
void FillObstacleCatalog(game::ObstacleManager& manager);
void FillToolsCatalog(game::ToolsManager& tools);
// The pool of cosmetic burst pieces, with the shared shard and chip meshes.
void AddDebrisPool(engine::GameObject& obstacles);
// The ObstacleManager and ToolsManager objects under parent, filled, with the obstacles bound to
// the scene's level, hero, wallet and configuration.
void CreateObstacleManagers(engine::GameObject* parent);

// Placers a segment builder adds at a local position of the segment.
game::ObstaclePlacer* AddObstaclePlacer(engine::GameObject* segmentRoot, glm::vec3 localPos, game::ObstacleType type,
                                        float spawnChance = 1.f, bool queued = false);
game::LootPowerPlacer* AddLootPowerPlacer(engine::GameObject* segmentRoot, glm::vec3 localPos, game::PowerLootType type);
game::LootGemPlacer* AddLootGemPlacer(engine::GameObject* segmentRoot, glm::vec3 localPos);
// Creates the listed placers (made queued) at about one a frame once the segment starts.
game::ObstaclePlacerQueued* AddObstaclePlacerQueued(engine::GameObject* segmentRoot,
                                                     const std::vector<game::ObstaclePlacer*>& placers);

// The track slots of kinds Obstacle, PowerFood and Gem get their placers.
void InstallObstacleFurnishers();

}  // namespace content
