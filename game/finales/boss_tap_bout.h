#pragma once
// The tap bout shared by the boss fight and the bonus safe: a bar empties over `fullBarTime`, each
// accepted tap makes the hero punch and raises the reward multiplier, and the bout completes once
// the bar is empty with at least one tap counted. The two finales differ only through the hooks.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "game/character/animator_state.h"
#include "game/core/base_behaviour.h"

namespace engine {
class GameObject;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class LevelData;

// One difficulty. The entry itself is drawn (not a copy), so its tap counter lasts for the scene.
struct TapBoutConfig {
  int currentTaps = 0;
  int maxTaps = 20;
  float fullBarTime = 3.f;
  float mpInc = 0.1f;
  bool IsComplete() const { return currentTaps > 0; }
};

enum class TapBoutState { None = 0, NotStarted = 1, Started = 2, Complete = 3, PrepareToStart = 4 };

class TapBout : public BaseBehaviour {
 public:
  // Scene data.
  engine::ObjectRef<engine::ui::Image> progress;
  engine::ObjectRef<engine::ui::Text> xIncrease;
  engine::ObjectRef<engine::GameObject> tapTapRoot;
  std::vector<TapBoutConfig> difConfig;

  void OnEnable() override;   // listens to finger-downs
  void OnDisable() override;

  TapBoutState BoutState() const { return gameState; }
  void SetBoutState(TapBoutState next);

  virtual float StartDelay() { return 0.f; }
  virtual std::vector<TapBoutConfig>& DifficultyConfig() { return difConfig; }
  TapBoutConfig* CurrentConfig() const { return currentConfig; }
  // A uniformly random entry of the list in use; nullptr (logged) for an empty list.
  TapBoutConfig* GetConfig();

  void StartTapAnim(bool on);
  void OnFingerDown(int finger);
  void PlayAnimHit();

  float BarFill() const { return barFill_; }
  float CurrentXIncrease() const { return currentXIncrease; }
  bool IsTapReady() const { return isTapReady; }
  AnimatorState PrevPunch() const { return prevState; }

 protected:
  virtual std::string_view OwnerName() const = 0;   // log and trace name
  virtual std::string_view PunchSound() const = 0;
  virtual void RaiseState(TapBoutState state) = 0;
  virtual void RaiseProgress(float progress) = 0;
  virtual void TellHeroComplete() = 0;

  float currentXIncrease = 0.f;
  TapBoutConfig* currentConfig = nullptr;
  TapBoutState gameState = TapBoutState::None;
  bool isTapReady = false;
  AnimatorState prevState = AnimatorState::Idle;

 private:
  engine::Routine MainRoutine();
  engine::Routine CooldownRoutine(float seconds);
  engine::Routine TapAnimRoutine();
  void SetBar(float fill);
  void ShowMultiplier();
  void StopRoutines();
  float BaseMultiplier() const;
  LevelData* CurrentLevel() const;

  engine::RoutineHandle mainRoutine_;
  engine::RoutineHandle cooldownRoutine_;
  engine::RoutineHandle tapAnimRoutine_;
  engine::Subscription fingerSub_;
  float barFill_ = 1.f;
  glm::vec2 tapHome_{0.f};
  bool tapHomeKnown_ = false;
};

}  // namespace game
