#pragma once
// What obstacles and pickups ask of the rest of the game: the current level record, the hero, the
// player's wallet, the remote configuration, missions, sounds and haptics. Each owner fills its slot
// when it wakes and empties it when it is destroyed; an empty slot means the owner is absent and
// the step is skipped. Every request a player would notice is also written to the trace here.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/tween/curve.h"
#include "game/obstacles/obstacle_types.h"

namespace game {

struct ObstacleLinks {
  // LevelManager.Instance.CurrentLevelData
  std::function<float()> currentPower;
  std::function<float()> currentRage;
  std::function<void(float)> addPower;
  std::function<void(float)> addRage;
  std::function<void(int)> addGems;
  std::function<void(int)> addKeys;
  std::function<bool()> keyGenerated;
  std::function<void(bool)> setKeyGenerated;
  std::function<bool()> levelStarted;  // LevelState == Started
  // PlayerManager
  std::function<int()> playerLevel;
  std::function<int()> totalKeys;
  // TrevikGameConfig, by key name; nullopt keeps the caller's default
  std::function<std::optional<std::string>(std::string_view)> configText;
  std::function<std::optional<int>(std::string_view)> configInt;
  // PlayerController
  std::function<bool()> hasPlayer;  // a hero is on the track
  std::function<bool()> isRageActive;
  // Sets LevelFailedScreen.CurrentFailState, then PlayerController.LevelFailed(instantRagdoll, withRagdollForce).
  std::function<void(FailState, bool, bool)> levelFailed;
  std::function<void(std::string_view, std::function<void()>)> playAnimationState;  // AnimatorState by name
  std::function<glm::vec3()> interactPosition;
  std::function<glm::vec3()> playerPos;
  std::function<glm::vec3()> playerForward;
  std::function<glm::vec3()> playerOffset;                  // GetPlayerOffset: x is the lateral offset
  std::function<void(std::string_view)> showPerfectText;  // PerfectTextType by name
  std::function<void(float, bool)> slowPlayer;
  std::function<void(const engine::Curve&, float, float)> jump;  // curve, time, speed
  std::function<void()> cleanTool;
  // MissionManager.IncreaseMissionValue(type, amount), MissionType by name
  std::function<void(std::string_view, int)> increaseMission;
  // SoundManager.PlaySound(key, randomPitch, oneShot) and VibroController.PlayVibro(pattern)
  std::function<void(std::string_view, bool, bool)> playSound;
  std::function<void(std::string_view)> playVibro;
};

class ObstacleWorld {
 public:
  static inline ObstacleLinks Links;
  // The reason of the latest failure an obstacle caused; the failure screen explains it.
  static inline FailState LastFailState = FailState::None;

  // Level record: 0 and no-ops while there is no level.
  static float CurrentPower();
  // Both report the bars after the change to the trace.
  static void AddPower(float amount);
  static void AddRage(float amount);
  static void AddGems(int count);
  static void AddKeys(int count);
  static bool KeyGenerated();
  static void SetKeyGenerated();
  static bool LevelStarted();
  static int PlayerLevel();  // 1 while the wallet is absent
  static int TotalKeys();

  static std::string ConfigText(std::string_view key, std::string_view def);
  static int ConfigInt(std::string_view key, int def);

  static bool IsRageActive();
  static void LevelFailed(FailState state, bool instantRagdoll, bool withRagdollForce);
  static void PlayAnimationState(std::string_view state, std::function<void()> endAction = {});
  static glm::vec3 InteractPosition();
  static glm::vec3 PlayerPos();
  static glm::vec3 PlayerForward();
  static glm::vec3 PlayerOffset();
  static bool HasPlayer() { return Links.hasPlayer && Links.hasPlayer(); }
  static void ShowPerfectText(std::string_view type);
  static void SlowPlayer(float speed, bool on);
  static void Jump(const engine::Curve& curve, float time, float speed);
  static void CleanTool();

  static void IncreaseMission(std::string_view type, int amount = 1);
  static void PlaySound(std::string_view key, bool randomPitch, bool oneShot);
  static void PlayVibro(std::string_view pattern);

  // {"event":"obstacle","type":...,"outcome":...} and, for a failure, the fail state.
  static void TraceObstacle(ObstacleType type, std::string_view outcome, FailState fail = FailState::None);
};

}  // namespace game
