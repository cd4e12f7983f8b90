#pragma once
// The one typed way from any component or screen of the Main scene to the game around it: the
// level flow and the current level record, the hero, the camera rig, the obstacle catalog, the
// managers of progression, sound, screens and popups.
//
//   if (RunContext* run = RunContext::Current()) run->Level()->AddPower(amount);
//
// Contract:
// - It lives on the Main scene's root, added before anything else, so every component of the
//   scene may ask for it from its own Awake on.
// - It is filled once, in its Awake, from the managers under its object; tests build a scene of
//   the real managers they need and add it (or call Fill again after adding more).
// - It is cleared when the Main scene goes; outside it (boot, gym room, a bare test) Current()
//   is none, and a caller skips the step as it would for any absent owner.
// - A manager that the scene does not hold stays none; callers test the pointer they use.
#include "game/core/base_behaviour.h"

namespace game {

class DecorManager;
class GameCameraController;
class GemsCollect;
class GUIPopupManager;
class GUIScreenManager;
class LevelData;
class LevelManager;
class MissionManager;
class ObstacleManager;
class PlayerController;
class PlayerManager;
class PresetManager;
class RankManager;
class SoundManager;
class ToolsManager;
class UpgradeManager;
class WishManager;

class RunContext : public BaseBehaviour {
 public:
  // The Main scene's context, or none outside it.
  static RunContext* Current() { return current_; }

  // The managers of the scene (none where the scene holds no such manager).
  LevelManager* levelManager = nullptr;
  PlayerController* player = nullptr;
  GameCameraController* camera = nullptr;
  ObstacleManager* obstacles = nullptr;
  ToolsManager* tools = nullptr;
  PlayerManager* playerData = nullptr;
  UpgradeManager* upgrades = nullptr;
  MissionManager* missions = nullptr;
  RankManager* rank = nullptr;
  WishManager* wish = nullptr;
  DecorManager* decor = nullptr;
  PresetManager* presets = nullptr;
  SoundManager* sound = nullptr;
  GUIScreenManager* screens = nullptr;
  GUIPopupManager* popups = nullptr;
  GemsCollect* coinBurst = nullptr;

  // The record of the level being played, or none between levels.
  LevelData* Level() const;

  // Looks every manager up under this object (inactive ones too). Awake calls it.
  void Fill();

  void Awake() override;      // fills and becomes the current context
  void OnDestroy() override;  // stops being current; the pointers go with the scene
  ~RunContext() override;

 private:
  static inline RunContext* current_ = nullptr;
};

}  // namespace game
