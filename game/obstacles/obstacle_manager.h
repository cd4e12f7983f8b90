#pragma once
// The catalog the track is furnished from: obstacle, enemy, food, gem and key templates, the
// tunable power amounts and the packs in use. Lookups hand back the template itself (nullptr when
// the catalog has no entry, with an error); the caller copies it into the track.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "game/core/scene_singleton.h"
#include "engine/scene/prefab.h"
#include "game/obstacles/obstacle_types.h"
#include "game/obstacles/power_add_data.h"

namespace game {

class DebrisPool;

struct ObstacleData {
  ObstacleType type = ObstacleType::None;
  std::vector<engine::Prefab> obstaclesPack;
};

struct EnemiesPack {
  ObstacleType type = ObstacleType::None;
  std::vector<engine::Prefab> obstaclesPack;
};

struct EnemiesPackData {
  EnemyPackType type = EnemyPackType::None;
  std::vector<EnemiesPack> packs;
};

struct PowerData {
  PowerLootType type = PowerLootType::Small;
  std::vector<engine::Prefab> link;
};

struct PowerPackData {
  PowerPackType packType = PowerPackType::None;
  std::vector<PowerData> _powerLink;
};

class ObstacleManager : public SceneSingleton<ObstacleManager> {
 public:
  engine::Prefab _gemLink;
  engine::Prefab _keyLink;
  std::vector<PowerPackData> _powerPackData;
  std::vector<ObstacleData> _guesWall;
  std::vector<ObstacleData> _simpleObstacle;
  std::vector<EnemiesPackData> _enemiesPacks;
  std::vector<engine::Prefab> _finishWalls;

  // Parsed once from "hitConfig" and kept for the life of the manager.
  const PowerAddData& AddPowerData();
  // Parsed once from "chestKeyChance"; at least two elements.
  const std::vector<float>& KeyChance();

  // Read from the configuration on every call; the setters accept a value and discard it.
  EnemyPackType CurrentEnemyPack() const;
  void SetCurrentEnemyPack(EnemyPackType) {}
  PowerPackType CurrentPackType() const;
  void SetCurrentPackType(PowerPackType) {}

  const engine::Prefab* GetObstacleByType(ObstacleType type);
  const engine::Prefab* GetRandomObstacle();
  const engine::Prefab* GetFinishWall();
  const engine::Prefab* GetLootPowerLink(PowerLootType type);
  const engine::Prefab& GetLootGemLink() const { return _gemLink; }
  const engine::Prefab& GetLooktKeyLink() const { return _keyLink; }

  // The next arm-wrestling opponent of the Default pack, kept across runs.
  static int TheLastRestler();
  static void SetTheLastRestler(int value);

  // Debug popup: steps to the next pack in list order and hands it to the setter.
  void ChangeEnemyPack();
  void ChangePickUps();

  // The pool the run's bursts throw their cosmetic pieces into: the one built on this object, or
  // a plain one made on first use where the scene built none.
  DebrisPool* Debris();

  static inline engine::Event<> OnPickUpChanged;
  static inline engine::Event<> OnEnemyPackChanged;


 private:
  std::optional<std::vector<float>> keyChance;
  EnemyPackType currentEnemyPack = EnemyPackType::Default;
  PowerPackType currentPackType = PowerPackType::Protein;
  std::optional<PowerAddData> addPowerData;
  DebrisPool* debris_ = nullptr;  // a component of our own object: lives as long as we do
};

// The manager's amounts, or the defaults while there is no manager.
const PowerAddData& CurrentPowerAddData();

}  // namespace game
