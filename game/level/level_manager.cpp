/*
 * Loads a level from start to finish: chooses a generator template, has it lay the road, replaces
 * the LevelData record and announces the result. Start and GenerateNextLevel both go through
 * StartLoad, which runs LevelLoad as a routine spread over several frames, and IsGeneratorReady
 * stays false until that routine has the whole road. The generator may vanish during a wait, so it
 * is held in a reference and tested again before use. The world table is read once and then kept.
 */
#include "game/level/level_manager.h"

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/trace_fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/transform.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/player_data/player_manager.h"
#include "game/progression/preset_manager.h"
#include "game/sdk/trevik.h"

namespace game {

void LevelManager::Awake() {
  SceneSingleton<LevelManager>::Awake();
  engine::Time::SetTargetFrameRate(60);
  // The test flow is for the editor only.
  const auto test = std::find_if(_generatorData.begin(), _generatorData.end(),
                                 [](const FlowData& f) { return f.type == FlowType::Test; });
  // Erased before Start picks a template, so with no Test entry left a chunkFlowType of 8 finds no
  // match and ChooseFlowData falls back to the first template.
  if (test != _generatorData.end()) _generatorData.erase(test);
}

void LevelManager::OnEnable() {
  if (Instance() != this) return;  // a refused duplicate would report every state twice
  stateSub_ = LevelData::OnLevelStateChanged.Subscribe([](LevelDataState state) {
    engine::EmitTraced("level_state", [state] { return nlohmann::json{{"state", Name(state)}}; });
  });
}

void LevelManager::OnDisable() { stateSub_.Reset(); }

void LevelManager::OnDestroy() { SceneSingleton<LevelManager>::OnDestroy(); }

void LevelManager::Start() {
  CreateGenerator();
  StartLoad({}, true);
}

const std::vector<LevelFlowWorldData>& LevelManager::WorldData() {
  // Parsed or copied on the first call only, so a later change of the config text has no effect on
  // this manager, unlike chunkFlowType, which is read again for each new generator.
  if (!worldData_) {
    const std::string& text = Trevik::gameConfig().worldData;
    if (!text.empty()) {
      worldData_ = ParseWorldData(text, "worldData");
      if (!worldData_) engine::Log::Warning("LevelManager: the config worldData is unusable; playing the built-in world table");
    }
    if (!worldData_) worldData_ = _worldDataFlow;
  }
  return *worldData_;
}

LevelManager::FlowType LevelManager::CurrentPackType() const {
  return FlowTypeFromConfig(Trevik::gameConfig().chunkFlowType);
}

int LevelManager::LevelsPerWorld() const { return Trevik::gameConfig().levelsPerWorld; }

int LevelManager::StoredPlayerLevel() const { return PlayerManager::PlayerLevel(); }

int LevelManager::GetCurrentWorld(bool forUi) {
  // With 5 levels per world, stored level 6 is world 1 here and world 2 with forUi.
  return ChooseLevel(StoredPlayerLevel(), LevelsPerWorld()).world + (forUi ? 1 : 0);
}

int LevelManager::GetCurrentWorldLevel(bool forUi) {
  return ChooseLevel(StoredPlayerLevel(), LevelsPerWorld()).worldLevel + (forUi ? 1 : 0);
}

LevelFlowValue LevelManager::CurrentLevelFlowValue() {
  if (auto v = PickLevelFlowValue(WorldData(), ChooseLevel(StoredPlayerLevel(), LevelsPerWorld()))) return *v;
  engine::Log::Error("LevelManager: the world table has no level; playing layout 0 with a walls finale - fill _worldDataFlow");
  return {};
}

bool LevelManager::IsGeneratorReady() const {
  const engine::TrackGenerator* g = CurrentGenerator();
  // isPlayerSpawned_ covers the reload: the old generator may still report Ready while the next
  // level is on its way.
  return g && isPlayerSpawned_ && g->Ready();
}

void LevelManager::GenerateNextLevel(std::function<void()> onGeneratorReady) {
  // Listeners are told first, before the road is cleared and the hero cleaned up; the load then
  // waits for the cleared road to be gone before it destroys the generator.
  OnGeneratorRefresh.Raise();
  if (engine::TrackGenerator* g = CurrentGenerator()) g->Clear();
  if (RunContext* run = RunContext::Current(); run && run->player) run->player->CleanPlayer();
  StartLoad(std::move(onGeneratorReady), false);
}

void LevelManager::ChangeEditorFinish() {
  switch (editorFinish_) {
    case SequenceName::None: editorFinish_ = SequenceName::Walls; break;
    case SequenceName::Walls: editorFinish_ = SequenceName::Armwrestling; break;
    case SequenceName::Armwrestling: editorFinish_ = SequenceName::Bonus; break;
    case SequenceName::Bonus: editorFinish_ = SequenceName::BossFight; break;
    case SequenceName::BossFight: editorFinish_ = SequenceName::None; break;
  }
}

void LevelManager::CreateGenerator() {
  const FlowData* flow = ChooseFlowData(_generatorData, CurrentPackType());
  if (!flow) {
    engine::Log::Error("LevelManager: _generatorData is empty; add a generator template per flow");
    return;
  }
  engine::GameObject* obj = engine::Instantiate(flow->link, gameObject());
  engine::TrackGenerator* generator = obj ? obj->GetComponent<engine::TrackGenerator>() : nullptr;
  if (!generator) {
    engine::Log::Error("LevelManager: the template of " + std::string(FlowTypeText(flow->type)) +
                       " has no TrackGenerator on its root; give it one");
    if (obj) engine::Destroy(obj);
    return;
  }
  engine::Transform& t = obj->GetTransform();
  t.SetLocalPosition(glm::vec3(0.f));
  t.SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  t.SetLocalScale(glm::vec3(1.f));
  // Stored only once the template has proved usable. A failure leaves the references as they were,
  // which is why LevelLoad empties them before calling this.
  generatorObject_ = obj;
  currentGenerator_ = generator;
}

void LevelManager::ChangeSequenceTo(SequenceName seqName) {
  engine::TrackGenerator* g = CurrentGenerator();
  if (!g) return;
  const std::string_view name = Name(seqName);
  auto& sequences = g->Sequences();
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    if (sequences[i].name != name) continue;
    // The finish line asks once when it is laid and once when it starts; a second ask would lay
    // the finale again from its start.
    if (switchedOn_.Get() == g && switchedEpoch_ == g->Epoch() && switchedTo_ == static_cast<int>(i)) return;
    // These three values together name one switch: a new generator or a new epoch lets the same
    // finale be laid again.
    switchedOn_ = g;
    switchedEpoch_ = g->Epoch();
    switchedTo_ = static_cast<int>(i);
    sequences[i].enabled = true;
    g->GoToSequence(static_cast<int>(i));
    if (engine::Trace::Enabled()) engine::Trace::Emit("track_sequence", {{"name", name}, {"index", i}});
    return;
  }
}

void LevelManager::StartLoad(std::function<void()> onReady, bool firstLoad) {
  // A load still running is stopped first, or two routines would both replace the generator and
  // the record; the stopped one no longer gets to its onReady.
  StopRoutine(loadRoutine_);
  loadRoutine_ = StartRoutine(LevelLoad(std::move(onReady), firstLoad));
}

// The callback is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the first co_await.
engine::Routine LevelManager::LevelLoad(std::function<void()> onReady, bool firstLoad) {
  isPlayerSpawned_ = false;
  if (RunContext* run = RunContext::Current(); run && run->presets) run->presets->SetPreset();
  engine::Time::SetTimeScale(1.f);
  co_await engine::EndOfFrame();

  if (firstLoad) {
    co_await engine::NextFrame();
  } else {
    while (true) {
      const engine::TrackGenerator* old = CurrentGenerator();
      // The clearing is over when the generator is no longer Ready and has no segments left; a
      // missing generator needs no wait.
      if (!old || (!old->Ready() && old->SegmentCount() == 0)) break;
      co_await engine::NextFrame();
    }
    co_await engine::EndOfFrame();
    // A new generator each level, so a changed chunkFlowType takes effect here.
    if (engine::GameObject* old = generatorObject_.Get()) engine::Destroy(old);
    generatorObject_.Reset();
    currentGenerator_.Reset();
    CreateGenerator();
    co_await engine::NextFrame();
  }

  // The road's draws start from the session seed, the level and the attempt, so what the menus and
  // the last run drew does not change it, and a retry still gets a fresh road.
  ++loadsThisSession_;
  // Level 7 with the load counter at 3 gives 7003.
  engine::Random::Reseed(static_cast<std::uint64_t>(StoredPlayerLevel()) * 1000u +
                         static_cast<std::uint64_t>(loadsThisSession_));
  const LevelFlowValue flow = CurrentLevelFlowValue();
  engine::ObjectRef<engine::TrackGenerator> generator = CurrentGenerator();
  if (engine::TrackGenerator* g = generator.Get()) {
    g->startLevel = flow.levelIndex;
    g->StartGeneration();
  }
  // The record starts a bonus level at full power and every other one at 30.
  currentLevelData_ = std::make_unique<LevelData>(flow.finishType, flow.type);
  // The record is in place before the state changes, so listeners that fetch it get the new one. A
  // new record starts at None, so this step raises the event at each load.
  currentLevelData_->ChangeLevelState(LevelDataState::NotStarted);
  // Without a hero owner in the scene there is no hero to wait for.
  RunContext* run = RunContext::Current();
  const bool heroReady = run && run->player ? run->player->GenerateCharacter() : true;
  co_await engine::NextFrame();

  // Leaving here or at the later check skips onReady and OnLevelLoaded and keeps IsGeneratorReady
  // false, so a failed load is not taken for a finished one.
  if (!generator) {
    engine::Log::Error("LevelManager: no track generator to load the level with; check _generatorData");
    co_return;
  }
  while (generator && !(generator->Ready() && generator->SegmentCount() >= 1)) co_await engine::NextFrame();
  while (generator && generator->GenerationProgress() < 1.f) co_await engine::NextFrame();
  // Both loops also end when the generator is destroyed, so a complete road has to be told from a
  // lost one.
  if (!generator) {
    engine::Log::Error("LevelManager: the track generator went away during the load; the level was not loaded");
    co_return;
  }
  // A GenerateCharacter that returned false keeps IsGeneratorReady false, even though the load
  // goes on to its end.
  isPlayerSpawned_ = heroReady;
  co_await engine::NextFrame();

  // The caller's callback runs before the OnLevelLoaded listeners; Start passes an empty one,
  // hence the test.
  if (onReady) onReady();
  const int level = StoredPlayerLevel();
  const LevelChoice choice = ChooseLevel(level, LevelsPerWorld());
  engine::Trace::Emit("level_loaded", {{"level", level},
                                       {"world", choice.world},
                                       {"worldLevel", choice.worldLevel},
                                       {"finishType", Name(flow.finishType)},
                                       {"levelType", Name(flow.type)},
                                       {"levelIndex", flow.levelIndex}});
  OnLevelLoaded.Raise();
}

nlohmann::json LevelManager::DumpLevelData() const {
  const LevelData* d = currentLevelData_.get();
  // Until a load has made a record the dump is a JSON null. The keys are listed by hand, so a
  // field added to LevelData shows up only once it is added here too.
  if (!d) return nullptr;
  return {{"KeyGenerated", d->KeyGenerated},
          {"FinishType", Name(d->FinishType)},
          {"LevelType", Name(d->LevelType)},
          {"levelState", Name(d->LevelState())},
          {"PowerValueMax", d->PowerValueMax},
          {"CurrentPower", d->CurrentPower},
          {"RageValueMax", d->RageValueMax},
          {"CurrentRage", d->CurrentRage},
          {"GemsLooted", d->GemsLooted},
          {"EnemyKills", d->EnemyKills},
          {"bonusXUP", d->bonusXUP},
          {"finishWallSpawned", d->finishWallSpawned},
          {"maxWallLeft", d->maxWallLeft},
          {"maxWallHit", d->maxWallHit},
          {"MaxWallsSpawn", d->MaxWallsSpawn},
          {"addToStartIndex", d->addToStartIndex},
          {"PowerProgress", d->PowerProgress()},
          {"RageProgress", d->RageProgress()}};
}

}  // namespace game
