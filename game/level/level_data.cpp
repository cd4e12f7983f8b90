#include "game/level/level_data.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/player_data/player_manager.h"
#include "game/sdk/trevik.h"

namespace game {

std::string_view Name(LevelDataState s) { return engine::EnumToName(s); }
std::string_view Name(SequenceName s) { return engine::EnumToName(s); }
std::string_view Name(LevelType t) { return engine::EnumToName(t); }

LevelData::LevelData(SequenceName finishType, game::LevelType levelType)
    : FinishType(finishType), LevelType(levelType) {
  CurrentPower = finishType == SequenceName::Bonus ? 100.f : 30.f;
  MaxWallsSpawn = Trevik::gameConfig().maxFinishWallsCount;
}

float LevelData::RageTimer() const { return Trevik::gameConfig().rushTime; }

float LevelData::gemsXUP() const {
  // Without an upgrade manager the payout is left unmultiplied.
  if (!Links.xUpValue) return 1.f;
  return Links.xUpValue(addToStartIndex + maxWallHit);
}

void LevelData::SetLevelState(LevelDataState next) {
  if (next == levelState) return;
  levelState = next;
  ApplyStateSideEffect(next);
  OnLevelStateChanged.Raise(next);
}

void LevelData::ApplyStateSideEffect(LevelDataState state) {
  auto camera = [](std::string_view view) {
    if (Links.cameraTransit) Links.cameraTransit(view);
  };
  switch (state) {
    case LevelDataState::NotStarted:
      if (Links.enableTrail) Links.enableTrail(false);
      break;
    case LevelDataState::FinishLine:
      if (FinishType == SequenceName::Walls) {
        camera("FinishLineWalls");
      } else if (FinishType == SequenceName::Armwrestling && Links.wrestlingSize) {
        // The bar snaps to the arm-wrestling size step the hero is closest to.
        if (auto size = Links.wrestlingSize(PowerProgress())) SetPower(*size);
      }
      break;
    case LevelDataState::ArmwrestlingTable:
      camera("FinishLineArmwrestling");
      break;
    case LevelDataState::BonusStart:
      camera("FinishLineBonus");
      break;
    case LevelDataState::BossStart:
      camera("FinishLineBoss");
      break;
    case LevelDataState::Finished:
      if (Links.missionProgress) {
        Links.missionProgress("CompleteLevels", 1);
        if (EnemyKills == 0) Links.missionProgress("CompleteLevelWithoutHit", 1);
      }
      if (Links.levelFinished) Links.levelFinished();
      if (Links.showCongrat) Links.showCongrat();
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
  if (CurrentRage >= RageValueMax && Links.activateRage) Links.activateRage(true);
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
  if (!Links.upgradeLevels) {
    engine::Log::Warning("LevelData: no UpgradeManager in the scene; the finish-wall reach stays " +
                         std::to_string(maxWallHit));
    return;
  }
  const auto [xPowerLevel, xUpLevel] = Links.upgradeLevels();
  // In float, as the bar holds it: 0.3 x 10 must give 3 walls, not 4.
  const float wanted = std::clamp(PowerProgress(), 0.01f, 1.f) * static_cast<float>(xPowerLevel);
  const int reach = std::min(xUpLevel, static_cast<int>(std::ceil(wanted)));
  maxWallLeft = maxWallHit = reach;
  if (reach <= MaxWallsSpawn) return;
  addToStartIndex = reach - MaxWallsSpawn;
  maxWallLeft = maxWallHit = MaxWallsSpawn;
  OnFinishWallsUpdateIndex.Raise(addToStartIndex);
}

}  // namespace game
