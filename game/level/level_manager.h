#pragma once
// Decides what the next level is and has its track built: the stored player level picks an entry
// of the world table, a generator made from the flow's template builds the entry's layout, and a
// fresh LevelData follows every load. The level's colours and the hero are asked of the
// PresetManager and PlayerController of the current RunContext; without them the step is skipped
// (and a missing hero owner counts as a hero ready).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "engine/track/track_generator.h"
#include "game/core/scene_singleton.h"
#include "game/level/level_data.h"
#include "game/level/level_flow.h"

namespace game {

class LevelManager : public SceneSingleton<LevelManager> {
 public:
  using FlowType = game::FlowType;
  using FlowData = game::FlowData;

  // The current track is about to be cleared for another level.
  static inline engine::Event<> OnGeneratorRefresh;
  // A level is completely loaded.
  static inline engine::Event<> OnLevelLoaded;

  // Scene data.
  std::vector<FlowData> _generatorData;
  std::vector<LevelFlowWorldData> _worldDataFlow;

  engine::TrackGenerator* CurrentGenerator() const { return currentGenerator_.Get(); }
  bool IsPlayerSpawned() const { return isPlayerSpawned_; }
  // None until the first load has created one; replaced at every load.
  LevelData* CurrentLevelData() const { return currentLevelData_.get(); }

  // Resolved on first use ("worldData" from the config, else the scene's table) and kept.
  const std::vector<LevelFlowWorldData>& WorldData();
  FlowType CurrentPackType() const;
  int LevelsPerWorld() const;
  int GetCurrentWorld(bool forUi);
  int GetCurrentWorldLevel(bool forUi);
  LevelFlowValue CurrentLevelFlowValue();
  static SequenceName GetFinishType(const LevelFlowValue& flowValue) { return flowValue.finishType; }
  bool IsGeneratorReady() const;

  // Loads the level the stored level number names now; onGeneratorReady runs just before
  // OnLevelLoaded. A call during a load starts that load over.
  void GenerateNextLevel(std::function<void()> onGeneratorReady = {});

  // Debug setting only; level selection never reads it.
  void ChangeEditorFinish();
  SequenceName EditorFinish() const { return editorFinish_; }

  void ChangeGeneratorSequence(SequenceName nextSequence) { ChangeSequenceTo(nextSequence); }

  // The record's fields, for the trace and the "dump level" script command; null without one.
  nlohmann::json DumpLevelData() const;

  void Awake() override;      // registers, drops the test flow
  void OnEnable() override;   // reports level states to the trace
  void Start() override;      // builds the first level
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void CreateGenerator();
  void ChangeSequenceTo(SequenceName seqName);
  void StartLoad(std::function<void()> onReady, bool firstLoad);
  engine::Routine LevelLoad(std::function<void()> onReady, bool firstLoad);
  int StoredPlayerLevel() const;

  engine::ObjectRef<engine::GameObject> generatorObject_;
  engine::ObjectRef<engine::TrackGenerator> currentGenerator_;
  engine::RoutineHandle loadRoutine_;
  std::unique_ptr<LevelData> currentLevelData_;
  std::optional<std::vector<LevelFlowWorldData>> worldData_;
  engine::Subscription stateSub_;
  SequenceName editorFinish_ = SequenceName::Armwrestling;
  int loadsThisSession_ = 0;
  // The sequence a track was last sent to, and the generation of that track it was sent in.
  engine::ObjectRef<engine::TrackGenerator> switchedOn_;
  std::uint32_t switchedEpoch_ = 0;
  int switchedTo_ = -1;
  bool isPlayerSpawned_ = false;
};

}  // namespace game
