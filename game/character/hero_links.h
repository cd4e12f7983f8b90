#pragma once
// Everything the hero asks of the rest of the game: the level record, the level flow, the camera,
// the configuration, sound, missions, screens, the SDKs and the hero and hat catalogs.
//
// The managers that own these (LevelManager, LevelData, GameCameraController, TrevikGameConfig,
// SoundManager, MissionsManager, GUIScreenManager, UpgradeManager, ToolsManager, TjManager, Trevik)
// install one implementation with HeroLinks::Set; until then the defaults below answer: the
// configuration's defaults, a fresh level (NotStarted, power progress 0.3, a Walls finale) and no
// effect for every request. Every call is made at the moment of use, never cached.
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/event.h"

namespace engine {
class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;
class Prefab;
class Transform;
}  // namespace engine

namespace game {

class HeroLinks {
 public:
  // The level record's states that the hero reads or sets.
  enum class LevelState { NotStarted, Started, FinishLine, ArmwrestlingTable, BonusStart, BossStart, Finished };
  // The level's finale (`FinishType`).
  enum class Finale { Walls, Armwrestling, Bonus, BossFight };
  enum class CameraView {
    StartPos,
    Jumping,
    ArmwrestlingLooser,
    FinishLineArmwrestling,
    FinishWalls,
    FinishArmwrestling,
    FinishBonus,
    FinishBoss,
  };
  enum class Screen { Failed, ArmwrestlingRevive, Armwrestling };
  enum class Mission { WinArmwrestling, FillRush };

  // The remote-tunable numbers the hero reads, with their defaults.
  struct Tuning {
    int MoveScaleByTime = 1;  // 1 means true
    float MoveLeftRightValue = 1.f;
    float MoveMultiplier = 20.f;
    float MoveDamping = 10.f;
    float playerMinSpeed = 17.f;
    float playerMaxSpeed = 25.f;
    float playerRageSpeed = 30.f;
    float finishWallSpeed = 30.f;
    float maxFinihsWallSpeed = 50.f;
    float playerScaleMin = 1.8f;
    float playerScaleMax = 2.2f;
    float playerScaleTimer = 0.1f;
  };

  virtual ~HeroLinks() = default;

  // The installed links, or the defaults; never null.
  static HeroLinks& Get();
  // nullptr restores the defaults. The caller keeps ownership and must outlive its use.
  static void Set(HeroLinks* links);
  static bool Installed();

  // Configuration, read at each use.
  virtual const Tuning& Config() const;

  // The current LevelData (nothing happens when there is none).
  virtual bool HasLevel() const { return false; }
  // Joins LevelData.OnPowerProgressChanged (the new power progress 0..1).
  virtual engine::Subscription SubscribePowerProgress(std::function<void(float)> /*fn*/) { return {}; }
  virtual float PowerProgress() const { return 0.3f; }
  virtual LevelState CurrentLevelState() const { return LevelState::NotStarted; }
  virtual Finale FinishType() const { return Finale::Walls; }
  virtual bool IsBonusLevel() const { return false; }  // LevelType Bonus
  virtual void ChangeLevelState(LevelState /*state*/) {}
  virtual void UpdateMaxWallHit() {}
  virtual int MaxWallLeft() const { return 0; }
  virtual int MaxWallHit() const { return 0; }
  virtual float RageTimer() const { return 5.f; }  // config rushTime
  virtual void SetRageValue(float /*value01*/) {}
  virtual void AddPower(float /*amount*/) {}
  virtual void FinishLevel() {}
  virtual void SetFailStateFall() {}  // LevelFailedScreen.CurrentFailState = Fall
  // LevelFailedScreen.CurrentFailState as text, for the trace; empty when unknown.
  virtual std::string FailReason() const { return {}; }

  // The level flow and the hit configuration.
  virtual bool IsGeneratorReady() const { return false; }
  virtual int StoredPlayerLevel() const { return 1; }
  virtual void ChangeGeneratorSequence(Finale /*finale*/) {}
  virtual float TreadmillPower() const { return 0.f; }

  // The camera rig.
  virtual void StopFollower() {}
  virtual void UpdateFollower(float /*speed*/, engine::Transform* /*target*/) {}
  virtual void UpdateFollowerSpeed(float /*speed*/) {}
  // onUpdate runs on every update of the camera move.
  virtual void TransitCamera(CameraView /*view*/, std::function<void()> /*onUpdate*/ = {}) {}
  virtual void UpdateSpeedFX(bool /*on*/) {}
  // The main camera's world position, when there is one.
  virtual bool MainCameraPosition(glm::vec3& /*out*/) const { return false; }

  // Sound, missions, screens.
  virtual void PlaySound(const std::string& /*key*/, bool /*randomPitch*/, bool /*oneShot*/) {}
  virtual void StartRush(bool /*on*/) {}
  virtual void StartWrestling(bool /*on*/) {}
  virtual void AddMissionProgress(Mission /*mission*/, int /*amount*/) {}
  virtual void ShowScreen(Screen /*screen*/) {}

  // The SDKs: channel level statistics and publisher analytics.
  virtual void ReportLevelStart(const std::string& /*levelName*/) {}
  virtual void ReportLevelFinish(const std::string& /*levelName*/, const std::string& /*extra*/) {}
  virtual void TrackLevelStarted(int /*level*/) {}

  // Progression: the body upgrade, the selected hero and hat, tool templates.
  virtual int XUpBody() const { return 1; }
  virtual std::string CurrentCharName() const { return {}; }  // empty: the catalog's first hero
  // The mesh of the selected hat, or nullptr when no hat is worn.
  virtual engine::MeshPtr CurrentHatMesh() const { return nullptr; }
  // The template of a tool type, or nullptr.
  virtual const engine::Prefab* GetToolByType(int /*toolType*/) const { return nullptr; }
};

// Short label of a finale or level state for traces and logs.
const char* Name(HeroLinks::Finale finale);

}  // namespace game
