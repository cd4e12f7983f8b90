#pragma once
// The hero's links served by the game's own managers: the level record and the level flow
// (LevelManager), the camera rig (GameCameraController), the remote configuration, the stored
// progress and upgrades, the obstacle catalog and tools, the screens, the two SDKs, missions
// and the hero and hat catalogs.
#include "game/character/hero_links.h"

namespace game {

class GameHeroLinks : public HeroLinks {
 public:
  static GameHeroLinks& Shared();

  void PlaySound(const std::string& key, bool randomPitch, bool oneShot) override;
  void StartRush(bool on) override;
  void StartWrestling(bool on) override;
  void AddMissionProgress(Mission mission, int amount) override;

  const Tuning& Config() const override;
  bool HasLevel() const override;
  engine::Subscription SubscribePowerProgress(std::function<void(float)> fn) override;
  float PowerProgress() const override;
  LevelState CurrentLevelState() const override;
  Finale FinishType() const override;
  bool IsBonusLevel() const override;
  void ChangeLevelState(LevelState state) override;
  void UpdateMaxWallHit() override;
  int MaxWallLeft() const override;
  int MaxWallHit() const override;
  float RageTimer() const override;
  void SetRageValue(float value01) override;
  void AddPower(float amount) override;
  void FinishLevel() override;
  void SetFailStateFall() override;
  std::string FailReason() const override;

  bool IsGeneratorReady() const override;
  int StoredPlayerLevel() const override;
  void ChangeGeneratorSequence(Finale finale) override;
  float TreadmillPower() const override;

  void StopFollower() override;
  void UpdateFollower(float speed, engine::Transform* target) override;
  void UpdateFollowerSpeed(float speed) override;
  void TransitCamera(CameraView view, std::function<void()> onUpdate) override;
  void UpdateSpeedFX(bool on) override;
  bool MainCameraPosition(glm::vec3& out) const override;

  void ShowScreen(Screen screen) override;

  void ReportLevelStart(const std::string& levelName) override;
  void ReportLevelFinish(const std::string& levelName, const std::string& extra) override;
  void TrackLevelStarted(int level) override;

  int XUpBody() const override;
  std::string CurrentCharName() const override;
  engine::MeshPtr CurrentHatMesh() const override;
  const engine::Prefab* GetToolByType(int toolType) const override;

 private:
  mutable Tuning tuning_;
};

}  // namespace game
