/*
 * Connects the obstacle and loot templates to the game's managers and puts placers on track
 * segments. The managers receive lists of prefabs filed by kind, while an obstacle or food placer
 * carries just the kind it stands for. CreateObstacleManagers prepares the manager side; the
 * segment side is reached either through the Add functions or through the furnishers registered
 * with TrackSlots. No obstacle is spawned here: the placers are only created and configured.
 */
#include "content/obstacles/obstacle_catalog.h"

#include <string>

#include "content/level/track_slot.h"
#include "content/obstacles/loot_templates.h"
#include "content/obstacles/obstacle_looks.h"
#include "content/obstacles/obstacle_templates.h"
#include "content/obstacles/tool_templates.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/debris_pool.h"
#include "game/obstacles/loot_gem.h"
#include "game/obstacles/loot_power.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_placer.h"
#include "game/obstacles/tools_manager.h"

namespace content {

namespace {
using game::ObstacleType;
using game::PowerLootType;
using game::PowerPackType;
using game::ToolType;

engine::GameObject* PlacerObject(engine::GameObject* segmentRoot, const std::string& name, glm::vec3 localPos) {
  engine::GameObject* g = engine::GameObject::Create(name, segmentRoot);
  g->GetTransform().SetLocalPosition(localPos);
  return g;
}
}  // namespace

void FillObstacleCatalog(game::ObstacleManager& manager) {
  manager._gemLink = GemTemplate();
  manager._keyLink = KeyTemplate();
  // Each pack becomes one entry holding a small and a big size, and each size has a single
  // template.
  for (PowerPackType pack : {PowerPackType::Protein, PowerPackType::MeatFood}) {
    game::PowerPackData data{pack, {}};
    for (PowerLootType size : {PowerLootType::Small, PowerLootType::Big}) data._powerLink.push_back({size, {FoodTemplate(pack, size)}});
    manager._powerPackData.push_back(std::move(data));
  }
  manager._simpleObstacle.clear();
  for (ObstacleType kind : OrdinaryKinds()) manager._simpleObstacle.push_back({kind, TemplatesOf(kind)});
  manager._guesWall.clear();
  // Only full-width walls go into this pool; the half walls and the money and gold ones are left
  // out.
  for (ObstacleType kind : {ObstacleType::FracturedWallBrick, ObstacleType::FracturedWallGlass, ObstacleType::FracturedWallStone,
                            ObstacleType::FracturedWallFence})
    manager._guesWall.push_back({kind, TemplatesOf(kind)});
}

void AddDebrisPool(engine::GameObject& obstacles) {
  auto* pool = obstacles.AddComponent<game::DebrisPool>();
  pool->shardMesh = looks::ShardMesh();
  // Unlit: a shard reads as a glint of the wall's glass from any side the light catches it.
  static auto* shard = new engine::MaterialPtr([] {
    // This runs once, on the first call. The static pointer is never freed, so later pools share
    // the same material.
    auto m = engine::MakeTransparent(std::make_shared<engine::Material>(engine::ShaderKind::Unlit, "DebrisShard"));
    m->cullBackFaces = false;
    return m;
  }());
  pool->shardMaterial = *shard;
  pool->chipMesh = looks::ChipMesh();
  pool->chipMaterial = looks::Solid();
}

void FillToolsCatalog(game::ToolsManager& tools) {
  tools._pickUp = PickUpSparkle("ToolPickUp", looks::colors::kKeyGreen);
  // A smaller and slower burst than the default one: 16 pieces at up to 4 units a second, against
  // 24 at up to 7.
  tools._pickUpWrong = BurstFx("ToolPickUpWrong", looks::colors::kKeyRed, 16, 4.f);
  // Clearing first keeps a second fill from listing each tool twice.
  tools._allTools.clear();
  for (ToolType t : {ToolType::Hammer, ToolType::Umbrella, ToolType::Extinguisher, ToolType::KeyBlue, ToolType::KeyRed,
                     ToolType::KeyGreen, ToolType::ButtonBlue, ToolType::ButtonRed, ToolType::ButtonGreen})
    tools._allTools.push_back({t, ToolTemplate(t), ToolBubbleTemplate(t)});
}

// The debris pool sits on the same object as the ObstacleManager, while the ToolsManager gets an
// object of its own beside it.
void CreateObstacleManagers(engine::GameObject* parent) {
  engine::GameObject* obstacles = engine::GameObject::Create("ObstacleManager", parent);
  FillObstacleCatalog(*obstacles->AddComponent<game::ObstacleManager>());
  AddDebrisPool(*obstacles);
  FillToolsCatalog(*engine::GameObject::Create("ToolsManager", parent)->AddComponent<game::ToolsManager>());
}

// Only stores the settings on a new child of the segment. The returned placer can be collected and
// passed to AddObstaclePlacerQueued.
game::ObstaclePlacer* AddObstaclePlacer(engine::GameObject* segmentRoot, glm::vec3 localPos, ObstacleType type, float spawnChance,
                                        bool queued) {
  auto* p = PlacerObject(segmentRoot, "ObstaclePlacer", localPos)->AddComponent<game::ObstaclePlacer>();
  p->type = type;
  p->spawnChance = spawnChance;
  p->queuedObstacle = queued;
  return p;
}

game::LootPowerPlacer* AddLootPowerPlacer(engine::GameObject* segmentRoot, glm::vec3 localPos, PowerLootType type) {
  auto* p = PlacerObject(segmentRoot, "LootPowerPlacer", localPos)->AddComponent<game::LootPowerPlacer>();
  p->type = type;
  return p;
}

game::LootGemPlacer* AddLootGemPlacer(engine::GameObject* segmentRoot, glm::vec3 localPos) {
  return PlacerObject(segmentRoot, "LootGemPlacer", localPos)->AddComponent<game::LootGemPlacer>();
}

// The queue component goes on the segment root itself. Each listed placer is switched to queued
// whatever it was created with, and is dereferenced without a check, so the list must not hold
// null.
game::ObstaclePlacerQueued* AddObstaclePlacerQueued(engine::GameObject* segmentRoot,
                                                     const std::vector<game::ObstaclePlacer*>& placers) {
  auto* q = segmentRoot->AddComponent<game::ObstaclePlacerQueued>();
  for (game::ObstaclePlacer* p : placers) {
    p->SetQueuedObstacle(true);
    q->_obstaclesList.emplace_back(p);
  }
  return q;
}

// Here the placer is added to the slot's own object, which already has its place on the track, so
// no extra child is made as in the Add functions.
void InstallObstacleFurnishers() {
  TrackSlots::SetFurnisher(TrackSlotKind::Obstacle, [](engine::GameObject& slot, const TrackSlot& plan) {
    // The plan holds the kind as a plain number and the cast accepts any value, so the name lookup
    // below is what catches numbers without a kind. A rejected slot is logged with its path and
    // left without a placer.
    const auto type = static_cast<ObstacleType>(plan.obstacleType);
    if (game::Name(type) == "Unknown" || game::IsEnemyKind(type)) {
      engine::Log::Error("Obstacle slot '" + slot.Path() + "': kind " + std::to_string(plan.obstacleType) +
                         " is not an ordinary obstacle kind; use an Enemy slot or a kind of the catalog");
      return;
    }
    slot.AddComponent<game::ObstaclePlacer>()->type = type;
  });
  TrackSlots::SetFurnisher(TrackSlotKind::PowerFood, [](engine::GameObject& slot, const TrackSlot& plan) {
    slot.AddComponent<game::LootPowerPlacer>()->type = plan.big ? PowerLootType::Big : PowerLootType::Small;
  });
  TrackSlots::SetFurnisher(TrackSlotKind::Gem,
                           [](engine::GameObject& slot, const TrackSlot&) { slot.AddComponent<game::LootGemPlacer>(); });
}

}  // namespace content
