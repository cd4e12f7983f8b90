#include "game/obstacles/loot_gem.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_world.h"

namespace game {

namespace {

engine::GameObject* CopyOnto(const engine::Prefab& link, engine::GameObject* placer) {
  engine::GameObject* copy = engine::Instantiate(link, placer);
  if (copy) copy->GetTransform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  return copy;
}

}  // namespace

void LootGem::OnLootGem() {
  if (isLooted) return;
  isLooted = true;
  if (_fxLink.Valid()) engine::Instantiate(_fxLink, gameObject()->Parent());
  gameObject()->SetActive(false);
  engine::Trace::Emit("gem", {{"amount", 1}});
  ObstacleWorld::AddGems(1);
  ObstacleWorld::PlaySound("PM_Money", true, true);
  ObstacleWorld::PlayVibro("light");
}

void LootKey::OnLootKey() {
  if (isLooted) return;
  isLooted = true;
  if (_fxLink.Valid()) engine::Instantiate(_fxLink, gameObject()->Parent());
  gameObject()->SetActive(false);
  engine::Trace::Emit("key", {{"amount", 1}});
  ObstacleWorld::AddKeys(1);
  ObstacleWorld::PlaySound("PM_Key", true, true);
  ObstacleWorld::PlayVibro("light");
}

void LootGemPlacer::Start() {
  if (LootGem* g = _currentObject.Get()) engine::Destroy(g->gameObject());
  if (LootKey* k = _currentKey.Get()) engine::Destroy(k->gameObject());
  _currentObject.Reset();
  _currentKey.Reset();
  ObstacleManager* manager = ObstacleManager::Instance();
  if (!manager) {
    engine::Log::Error("LootGemPlacer '" + gameObject()->Name() + "': no ObstacleManager in the scene; no gem is placed");
    return;
  }
  const int level = ObstacleWorld::PlayerLevel();
  const bool considerKey = !ObstacleWorld::KeyGenerated() && ObstacleWorld::LevelStarted() &&
                           level > ObstacleWorld::ConfigInt("firstKeyAfterLevel", 2) && ObstacleWorld::TotalKeys() <= 2;
  if (considerKey) {
    const std::vector<float>& chances = manager->KeyChance();
    const float chance = (level % 2 != 0) ? chances[1] : chances[0];
    if (engine::Random::Range(0.f, 100.f) < chance) {
      ObstacleWorld::SetKeyGenerated();
      if (engine::GameObject* copy = CopyOnto(manager->GetLooktKeyLink(), gameObject()))
        _currentKey = copy->GetComponent<LootKey>();
      return;
    }
  }
  if (engine::GameObject* copy = CopyOnto(manager->GetLootGemLink(), gameObject()))
    _currentObject = copy->GetComponent<LootGem>();
}

}  // namespace game
