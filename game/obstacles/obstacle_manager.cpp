/*
 * Answers the track's requests for templates by searching the catalog lists and drawing at random
 * among the matches. Enemies and food are looked up in two steps, first the pack the configuration
 * names and then the kind or size inside it, while other obstacles need one step. A miss at any
 * step goes through NoEntry, so callers must expect nullptr. The tuning amounts, key chances and
 * debris pool are created on first request and then kept.
 */
#include "game/obstacles/obstacle_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/obstacles/debris_pool.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"

namespace game {

namespace {

// Returns a pointer into the list itself, so it stays valid only while that vector is neither
// changed nor destroyed. The draw relies on Range leaving out its upper bound: a list of 3 may
// yield the indices 0 to 2.
template <class T>
const T* RandomOf(const std::vector<T>& list) {
  if (list.empty()) return nullptr;
  return &list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

// Returning nullptr from here lets a lookup log its miss and leave in one statement.
const engine::Prefab* NoEntry(std::string what) {
  engine::Log::Error("ObstacleManager: " + what + "; nothing is placed. Add the templates to the catalog.");
  return nullptr;
}

}  // namespace

const PowerAddData& ObstacleManager::AddPowerData() {
  if (!addPowerData) addPowerData = ParseHitConfig(Trevik::gameConfig().hitConfig);
  return *addPowerData;
}

const std::vector<float>& ObstacleManager::KeyChance() {
  if (!keyChance) keyChance = ParseKeyChance(Trevik::gameConfig().chestKeyChance);
  return *keyChance;
}

EnemyPackType ObstacleManager::CurrentEnemyPack() const {
  const int v = Trevik::gameConfig().enemyPackType;
  // The range check comes before the cast, so a configured 4 or -1 gives Default and not a value
  // without a name.
  return (v >= 0 && v <= 3) ? static_cast<EnemyPackType>(v) : EnemyPackType::Default;
}

PowerPackType ObstacleManager::CurrentPackType() const {
  const int v = Trevik::gameConfig().foodPackType;
  return (v >= 0 && v <= 2) ? static_cast<PowerPackType>(v) : PowerPackType::Protein;
}

const engine::Prefab* ObstacleManager::GetObstacleByType(ObstacleType type) {
  if (!IsEnemyKind(type)) {
    // The search stops at the first entry of the type; templates in a second entry of the same
    // type would not be reached.
    auto it = std::find_if(_simpleObstacle.begin(), _simpleObstacle.end(),
                           [type](const ObstacleData& d) { return d.type == type; });
    if (it == _simpleObstacle.end() || it->obstaclesPack.empty())
      return NoEntry("no templates for " + std::string(Name(type)) + " in _simpleObstacle");
    return RandomOf(it->obstaclesPack);
  }
  const EnemyPackType packType = CurrentEnemyPack();
  auto pack = std::find_if(_enemiesPacks.begin(), _enemiesPacks.end(),
                           [packType](const EnemiesPackData& d) { return d.type == packType; });
  if (pack == _enemiesPacks.end())
    return NoEntry("no enemy pack " + std::string(Name(packType)) + " in _enemiesPacks");
  auto kind = std::find_if(pack->packs.begin(), pack->packs.end(), [type](const EnemiesPack& p) { return p.type == type; });
  if (kind == pack->packs.end() || kind->obstaclesPack.empty())
    return NoEntry("no " + std::string(Name(type)) + " templates in enemy pack " + std::string(Name(packType)));
  const auto& list = kind->obstaclesPack;
  // Default-pack arm wrestlers come in list order, not at random, and the stored index carries the
  // turn across runs. With 3 templates the stored values 0, 1 and 2 pick those indices; the next
  // call finds 3, starts again at 0 and stores 1. That also covers a list that has become shorter
  // since the index was saved, and the clamp turns a negative stored value into 0.
  if (packType == EnemyPackType::Default && type == ObstacleType::EnemyArmwrestler) {
    const int n = static_cast<int>(list.size());
    int s = TheLastRestler();
    if (s >= n) {
      SetTheLastRestler(0);
      s = 0;
    }
    const int index = std::clamp(s, 0, n - 1);
    SetTheLastRestler(s + 1);
    return &list[static_cast<std::size_t>(index)];
  }
  return RandomOf(list);
}

const engine::Prefab* ObstacleManager::GetRandomObstacle() {
  // There are two draws, first an entry and then a template in it, so the number of templates does
  // not raise an entry's chance. If the drawn entry is empty, no other one is tried.
  const ObstacleData* entry = RandomOf(_guesWall);
  if (!entry || entry->obstaclesPack.empty()) return NoEntry("the guess-wall pool _guesWall is empty");
  return RandomOf(entry->obstaclesPack);
}

const engine::Prefab* ObstacleManager::GetFinishWall() {
  if (_finishWalls.empty()) return NoEntry("no finish-wall templates in _finishWalls");
  return RandomOf(_finishWalls);
}

const engine::Prefab* ObstacleManager::GetLootPowerLink(PowerLootType type) {
  const PowerPackType packType = CurrentPackType();
  auto pack = std::find_if(_powerPackData.begin(), _powerPackData.end(),
                           [packType](const PowerPackData& d) { return d.packType == packType; });
  if (pack == _powerPackData.end()) return NoEntry("no food pack " + std::string(Name(packType)) + " in _powerPackData");
  auto size = std::find_if(pack->_powerLink.begin(), pack->_powerLink.end(),
                           [type](const PowerData& d) { return d.type == type; });
  if (size == pack->_powerLink.end() || size->link.empty())
    return NoEntry("no " + std::string(Name(type)) + " food in pack " + std::string(Name(packType)));
  return RandomOf(size->link);
}

int ObstacleManager::TheLastRestler() { return Get(Keys::Lastarmrestler); }
void ObstacleManager::SetTheLastRestler(int value) { Set(Keys::Lastarmrestler, value); }

void ObstacleManager::ChangeEnemyPack() {
  if (_enemiesPacks.empty()) return;
  const EnemyPackType current = CurrentEnemyPack();
  auto it = std::find_if(_enemiesPacks.begin(), _enemiesPacks.end(),
                         [current](const EnemiesPackData& d) { return d.type == current; });
  // A pack that is not in the list leads to index 0, and the remainder wraps the end: with 3
  // packs, index 2 is followed by 0.
  const std::size_t next = it == _enemiesPacks.end() ? 0 : (static_cast<std::size_t>(it - _enemiesPacks.begin()) + 1) % _enemiesPacks.size();
  SetCurrentEnemyPack(_enemiesPacks[next].type);
}

void ObstacleManager::ChangePickUps() {
  if (_powerPackData.empty()) return;
  const PowerPackType current = CurrentPackType();
  auto it = std::find_if(_powerPackData.begin(), _powerPackData.end(),
                         [current](const PowerPackData& d) { return d.packType == current; });
  const std::size_t next = it == _powerPackData.end() ? 0 : (static_cast<std::size_t>(it - _powerPackData.begin()) + 1) % _powerPackData.size();
  SetCurrentPackType(_powerPackData[next].packType);
}

const PowerAddData& CurrentPowerAddData() {
  // Static, because the function returns a reference that must outlive the call.
  static const PowerAddData kDefaults;
  if (ObstacleManager* m = ObstacleManager::Instance()) return m->AddPowerData();
  return kDefaults;
}

DebrisPool* ObstacleManager::Debris() {
  // An existing component is looked for before one is added, so a pool the scene built is
  // preferred. The cached pointer spares later calls the search.
  if (!debris_) debris_ = gameObject()->GetComponent<DebrisPool>();
  if (!debris_) debris_ = gameObject()->AddComponent<DebrisPool>();
  return debris_;
}

}  // namespace game
