/*
 * Places either a gem or a key under each placer and pays it out when taken. LootGemPlacer::Start
 * clears what it placed before, weighs the level record, the player's level and the keys held, and
 * rolls for a key; when no key comes up it places a gem. The pick-up handlers then run once per
 * object: effect and pop first, then the object goes inactive and the run's level record gets the
 * gem or key. The KeyGenerated flag on that record is what placers share.
 */
#include "game/obstacles/loot_gem.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "engine/track/track_generator.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/particles_pool_object.h"
#include "game/obstacles/pickup_pop.h"
#include "game/player_data/player_manager.h"
#include "game/sdk/trevik.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

namespace game {

namespace {

// Sparkles kept ready: a row of gems taken at a run's pace has up to seven in flight at once.
constexpr int kGemSparkles = 8;
constexpr int kKeySparkles = 1;

// The identity rotation is local, so the copy takes on the placer's orientation whatever rotation
// its template had.
engine::GameObject* CopyOnto(const engine::Prefab& link, engine::GameObject* placer) {
  engine::GameObject* copy = engine::Instantiate(link, placer);
  if (copy) copy->GetTransform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  return copy;
}

}  // namespace

void LootGem::OnLootGem() {
  if (isLooted) return;
  isLooted = true;
  // Spawned under the parent, not under the gem, because the gem itself goes inactive two steps
  // later.
  if (_fxLink.Valid()) ParticlesPoolObject::Spawn(_fxLink, gameObject()->Parent());
  PopPickup(gameObject(), visualRoot, "gem");
  gameObject()->SetActive(false);
  if (engine::Trace::Enabled()) engine::Trace::Emit("gem", {{"amount", 1}});
  if (RunContext* run = RunContext::Current()) {
    if (LevelData* level = run->Level()) level->AddGems(1);
    if (run->sound) run->sound->PlaySound("PM_Money", true, true);
    VibroController::PlayVibro(engine::HapticPattern::LightImpact);
  }
}

// Follows the same order as OnLootGem. Without a current run the key still disappears, but nothing
// is credited.
void LootKey::OnLootKey() {
  if (isLooted) return;
  isLooted = true;
  if (_fxLink.Valid()) ParticlesPoolObject::Spawn(_fxLink, gameObject()->Parent());
  PopPickup(gameObject(), visualRoot, "key");
  gameObject()->SetActive(false);
  if (engine::Trace::Enabled()) engine::Trace::Emit("key", {{"amount", 1}});
  if (RunContext* run = RunContext::Current()) {
    if (LevelData* level = run->Level()) level->AddKeys(1);
    if (run->sound) run->sound->PlaySound("PM_Key", true, true);
    VibroController::PlayVibro(engine::HapticPattern::LightImpact);
  }
}

void LootGemPlacer::Start() {
  // Clearing both references first means a repeated Start replaces the old loot instead of adding
  // a second piece.
  if (LootGem* g = _currentObject.Get()) engine::Destroy(g->gameObject());
  if (LootKey* k = _currentKey.Get()) engine::Destroy(k->gameObject());
  _currentObject.Reset();
  _currentKey.Reset();
  ObstacleManager* manager = ObstacleManager::Instance();
  if (!manager) {
    engine::Log::Error("LootGemPlacer '" + gameObject()->Name() + "': no ObstacleManager in the scene; no gem is placed");
    return;
  }
  const engine::SegmentDrawScope draws(gameObject());
  RunContext* run = RunContext::Current();
  LevelData* record = run ? run->Level() : nullptr;
  const int totalKeys = run && run->playerData ? run->playerData->TotalKeys() : 0;
  const int level = PlayerManager::PlayerLevel();
  // No key on the stretch the player sees before the run: on a track that is the road laid for
  // the start (the whole level stands before the run now); elsewhere, before the run starts.
  const engine::TrackSegment* seg = engine::TrackSegment::Of(gameObject());
  const engine::TrackGenerator* track = seg ? seg->Generator() : nullptr;
  // With initialSegments 3, segments 0 to 2 never get a key and segment 3 is the first that may.
  // The level state is consulted only when there is no track.
  const bool pastTheStart =
      track ? seg->Index() >= track->initialSegments : record && record->LevelState() == LevelDataState::Started;
  // The level test is strict: with firstKeyAfterLevel 5, keys start at level 6. A player already
  // holding three keys gets gems only.
  const bool considerKey = record && !record->KeyGenerated && pastTheStart &&
                           level > Trevik::gameConfig().firstKeyAfterLevel && totalKeys <= 2;
  if (considerKey) {
    const std::vector<float>& chances = manager->KeyChance();
    // Odd levels use the second chance, even levels the first. At level 7 with chances[1] at 25, a
    // roll of 24 gives a key and a roll of 25 falls through to the gem.
    const float chance = (level % 2 != 0) ? chances[1] : chances[0];
    if (engine::Random::Range(0.f, 100.f) < chance) {
      // Set on the shared level record, so placers that start later in this level skip the roll.
      record->KeyGenerated = true;
      if (engine::GameObject* copy = CopyOnto(manager->GetLooktKeyLink(), gameObject()))
        _currentKey = copy->GetComponent<LootKey>();
      if (LootKey* key = _currentKey.Get()) ParticlesPoolObject::Warm(key->_fxLink, kKeySparkles);
      return;
    }
  }
  if (engine::GameObject* copy = CopyOnto(manager->GetLootGemLink(), gameObject()))
    _currentObject = copy->GetComponent<LootGem>();
  if (LootGem* gem = _currentObject.Get()) ParticlesPoolObject::Warm(gem->_fxLink, kGemSparkles);
}

}  // namespace game
