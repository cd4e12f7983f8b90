/*
 * Turns changes to the level record into events and reactions. Its setters store the new value and
 * then raise a static event; SetLevelState also runs a side effect in between, which reaches the
 * hero, camera, missions and screens through the RunContext looked up at that moment. At the
 * finish line UpdateMaxWallHit turns the power bar into a wall count, which gemsXUP later reads to
 * find the payout, so it has to run first.
 */
#include "game/level/level_data.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/player_data/player_manager.h"
#include "game/progression/mission_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/sdk/trevik.h"
#include "game/ui/framework/gui_screen_manager.h"

namespace game {

namespace {

// The hero owner of the running scene, or none.
PlayerController* Player() {
  RunContext* run = RunContext::Current();
  return run ? run->player : nullptr;
}

UpgradeManager* Upgrades() {
  RunContext* run = RunContext::Current();
  return run ? run->upgrades : nullptr;
}

void TransitCamera(CameraPosTypes view) {
  RunContext* run = RunContext::Current();
  if (run && run->camera) run->camera->TransitCamera(view);
}

void AddMissionProgress(MissionType type, int amount) {
  RunContext* run = RunContext::Current();
  if (run && run->missions) run->missions->IncreaseMissionValue(type, amount);
}

}  // namespace

std::string_view Name(LevelDataState s) { return engine::EnumToName(s); }
std::string_view Name(SequenceName s) { return engine::EnumToName(s); }
std::string_view Name(LevelType t) { return engine::EnumToName(t); }

LevelData::LevelData(SequenceName finishType, game::LevelType levelType)
    : FinishType(finishType), LevelType(levelType) {
  CurrentPower = finishType == SequenceName::Bonus ? 100.f : 30.f;
  MaxWallsSpawn = Trevik::gameConfig().maxFinishWallsCount;
}

float LevelData::RageTimer() const { return Trevik::gameConfig().rushTime; }

// The two parts add up to the full reach even when the walls were capped: a reach of 20 with 15
// walls is stored as 5 and 15, and the multiplier is asked for at 20.
float LevelData::gemsXUP() const {
  // Without an upgrade manager the payout is left unmultiplied.
  UpgradeManager* upgrades = Upgrades();
  if (!upgrades) return 1.f;
  return upgrades->GetValueForXUpUpgrade(addToStartIndex + maxWallHit);
}

// The state is stored before the side effect, and listeners hear of it last, after the managers
// have been asked to react.
void LevelData::SetLevelState(LevelDataState next) {
  if (next == levelState) return;
  levelState = next;
  ApplyStateSideEffect(next);
  OnLevelStateChanged.Raise(next);
}

bool LevelData::IsRageActive() const {
  const PlayerController* player = Player();
  return player && player->IsRageActive();
}

void LevelData::ApplyStateSideEffect(LevelDataState state) {
  switch (state) {
    case LevelDataState::NotStarted:
      if (PlayerController* player = Player()) player->EnableTrail(false);
      break;
    // Only the walls finale moves the camera here; the other three get their view from a later
    // state of their own.
    case LevelDataState::FinishLine:
      if (FinishType == SequenceName::Walls) {
        TransitCamera(CameraPosTypes::FinishLineWalls);
      } else if (FinishType == SequenceName::Armwrestling) {
        // The bar snaps to the arm-wrestling size step the hero is closest to.
        if (const PlayerController* player = Player())
          if (const ArmwrestlingSizeConfig* step = player->GetWrestlingState(PowerProgress())) SetPower(step->size);
      }
      break;
    case LevelDataState::ArmwrestlingTable:
      TransitCamera(CameraPosTypes::FinishLineArmwrestling);
      break;
    case LevelDataState::BonusStart:
      TransitCamera(CameraPosTypes::FinishLineBonus);
      break;
    case LevelDataState::BossStart:
      TransitCamera(CameraPosTypes::FinishLineBoss);
      break;
    case LevelDataState::Finished:
      AddMissionProgress(MissionType::CompleteLevels, 1);
      if (EnemyKills == 0) AddMissionProgress(MissionType::CompleteLevelWithoutHit, 1);
      if (PlayerController* player = Player()) player->LevelFinished();
      if (RunContext* run = RunContext::Current(); run && run->screens) {
        // The hero's ending is watched for a moment once the camera reached it, then the screen
        // comes (about a second with the main screen's slide-out).
        constexpr float kWatchEnding = 0.7f;
        float delay = run->screens->GetScreenDelay(ScreenId::Congrat);
        // The longer wait wins: with a screen delay of 1 s and 0.8 s until the view settles, 0.8 +
        // 0.7 gives 1.5 s. LevelFinished ran earlier, so a view requested there is already
        // counted.
        if (run->camera) delay = std::max(delay, run->camera->SecondsToViewSettled() + kWatchEnding);
        run->screens->ShowScreenWithId(ScreenId::Congrat, delay);
      }
      break;
    case LevelDataState::None:
    case LevelDataState::Started:
      break;
  }
}

void LevelData::SetPower(float fraction) {
  CurrentPower = std::clamp(fraction * 100.f, 0.f, PowerValueMax);
  OnPowerProgressChanged.Raise(PowerProgress());
}

void LevelData::AddPower(float add) {
  // Zero takes the same path as a loss. A bonus finale ignores losses throughout, while rage
  // shields the bar only during Started, so past the finish line a loss counts even in rage.
  if (add <= 0.f) {
    if (FinishType == SequenceName::Bonus) return;
    if (levelState == LevelDataState::Started && IsRageActive()) return;
  }
  CurrentPower = std::clamp(CurrentPower + add, 0.f, PowerValueMax);
  // Raised also when the value did not move: the bar and the hero react to every gain.
  OnPowerProgressChanged.Raise(PowerProgress());
}

void LevelData::SetRageValue(float fraction) {
  CurrentRage = std::clamp(RageValueMax * fraction, 0.f, RageValueMax);
  OnRageProgressChanged.Raise(RageProgress());
}

void LevelData::AddRage(float add) {
  if (IsRageActive()) return;
  CurrentRage = std::clamp(CurrentRage + add, 0.f, RageValueMax);
  // The clamp stops exactly at the top: 95 + 10 is stored as 100 and starts the rage. While it
  // lasts, the check at the head of this method turns further gains away.
  if (CurrentRage >= RageValueMax)
    if (PlayerController* player = Player()) player->ActivateRage(true);
  // Read after the rage started: it may already have begun draining the bar.
  OnRageProgressChanged.Raise(CurrentRage / RageValueMax);
}

void LevelData::AddGems(int count) {
  GemsLooted += count;
  OnGameCoinsChanged.Raise(GemsLooted);
}

void LevelData::AddKills(int count) {
  EnemyKills += count;
  OnGameKillsChanged.Raise(EnemyKills);
}

void LevelData::AddKeys(int count) {
  PlayerManager* player = PlayerManager::Instance();
  if (!player) {
    engine::Log::Warning("LevelData: no PlayerManager in the scene; the key is not counted");
    return;
  }
  player->SetTotalKeys(player->TotalKeys() + count);
  OnGameKeysChanged.Raise(player->TotalKeys());
}

void LevelData::UpdateMaxWallHit() {
  if (!Upgrades()) {
    engine::Log::Warning("LevelData: no UpgradeManager in the scene; the finish-wall reach stays " +
                         std::to_string(maxWallHit));
    return;
  }
  const int xPowerLevel = UpgradeManager::XPowerLevel();
  const int xUpLevel = UpgradeManager::XUpLevel();
  // In float, as the bar holds it: 0.3 x 10 must give 3 walls, not 4.
  const float wanted = std::clamp(PowerProgress(), 0.01f, 1.f) * static_cast<float>(xPowerLevel);
  // With the bar at 0.65 and xPowerLevel 10, 6.5 rounds up to 7, and an xUpLevel of 5 cuts that to
  // 5. The lower bound of 0.01 lets an empty bar still reach one wall: 0.1 rounds up to 1.
  const int reach = std::min(xUpLevel, static_cast<int>(std::ceil(wanted)));
  maxWallLeft = maxWallHit = reach;
  if (reach <= MaxWallsSpawn) return;
  addToStartIndex = reach - MaxWallsSpawn;
  maxWallLeft = maxWallHit = MaxWallsSpawn;
  // Raised after the counts are capped, so a listener that reads the record sees the final values.
  // When the reach fits the spawned walls there is no event and the offset is left alone.
  OnFinishWallsUpdateIndex.Raise(addToStartIndex);
}

}  // namespace game
