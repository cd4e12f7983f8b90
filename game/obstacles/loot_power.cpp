/*
 * Places food from the current pack and turns it into power when the hero takes it.
 * LootPowerPlacer calls GeneratePower at Start and again on each pack change while enabled,
 * replacing its earlier piece. The placer hands its type to the new piece, and that type later
 * decides the amount, sound and vibration in OnLootPower.
 */
#include "game/obstacles/loot_power.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "engine/track/track_generator.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/particles_pool_object.h"
#include "game/obstacles/obstacle_trace.h"
#include "game/obstacles/pickup_pop.h"
#include "game/progression/mission_manager.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

namespace game {

namespace {
// Sparkles kept ready: a line of food taken at a run's pace has up to four in flight at once.
constexpr int kFoodSparkles = 5;
}  // namespace

void LootPower::OnLootPower() {
  if (isLooted) return;
  isLooted = true;
  if (_fxLink.Valid())
    ParticlesPoolObject::Spawn(_fxLink, gameObject()->Parent());
  else
    engine::Log::Warning("LootPower '" + gameObject()->Name() + "': no pick-up effect; give the food template an _fxLink");
  const PowerAddData& amounts = CurrentPowerAddData();
  const bool big = currentType == PowerLootType::Big;
  // Looked up at pick-up time, not when the food was placed, so the amounts in force at that
  // moment apply.
  const float amount = big ? amounts.bigPowerLoot : amounts.smallPowerLoot;
  if (engine::Trace::Enabled()) engine::Trace::Emit("food", {{"size", Name(currentType)}, {"amount", amount}});
  if (RunContext* run = RunContext::Current()) {
    if (run->sound) run->sound->PlaySound(big ? "PM_FoodBig" : "PM_FoodSmall", true, true);
    if (run->missions) run->missions->IncreaseMissionValue(MissionType::CollectPower, 1);
    VibroController::PlayVibro(big ? engine::HapticPattern::Selection : engine::HapticPattern::LightImpact);
    if (LevelData* level = run->Level()) AddPowerTraced(*level, amount);
  }
  // The pop comes before the object goes inactive, while its visual is still showing.
  PopPickup(gameObject(), visualRoot, "food");
  gameObject()->SetActive(false);
}

void LootPowerPlacer::OnEnable() {
  packSub_ = ObstacleManager::OnPickUpChanged.Subscribe(this, &LootPowerPlacer::OnPickUpChanged);
}

void LootPowerPlacer::OnDisable() { packSub_.Reset(); }

void LootPowerPlacer::Start() { GeneratePower(); }

// Safe to repeat: the old piece is destroyed and the reference emptied first, so each early return
// below leaves the placer empty rather than pointing at old food.
void LootPowerPlacer::GeneratePower() {
  if (LootPower* old = _currentObject.Get()) engine::Destroy(old->gameObject());
  _currentObject.Reset();
  ObstacleManager* manager = ObstacleManager::Instance();
  if (!manager) {
    engine::Log::Error("LootPowerPlacer '" + gameObject()->Name() + "': no ObstacleManager in the scene; no food is placed");
    return;
  }
  const engine::SegmentDrawScope draws(gameObject());
  const engine::Prefab* link = manager->GetLootPowerLink(type);
  // No template for this type means no food, and this passes without a log entry.
  if (!link) return;
  engine::GameObject* copy = engine::Instantiate(*link, gameObject());
  if (!copy) return;
  LootPower* food = copy->GetComponent<LootPower>();
  if (!food) {
    engine::Log::Error("LootPowerPlacer: food template '" + link->Name() + "' has no LootPower; fix the food pack");
    // The copy is not yet held in _currentObject, so a later GeneratePower could not find it to
    // remove it.
    engine::Destroy(copy);
    return;
  }
  // Without this the piece would keep its template's type and could pay out the wrong size.
  food->OnLootPowerCreated(type);
  ParticlesPoolObject::Warm(food->_fxLink, kFoodSparkles);
  copy->GetTransform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  _currentObject = food;
}

}  // namespace game
