#pragma once
// The arm-wrestling bout: a shared bar the player's taps pull up and the opponent pulls down,
// after a 3, 2, 1 countdown. The arm-wrestling screen drives it through GameState.
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/character/animator_state.h"  // NearestBySize
#include "game/core/base_behaviour.h"

namespace engine {
class GameObject;
class JsonReader;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

enum class WrestlingGameState { None = 0, NotStarted = 1, Started = 2, Winner = 3, Looser = 4, PrepareToStart = 5 };
std::string_view WrestlingGameStateName(WrestlingGameState state);

class WrestlingGame : public BaseBehaviour {
 public:
  struct PullOptions {
    glm::vec2 playerForce{0.1f, 0.3f};
    float enemyDelayHit = 0.2f;
    glm::vec2 enemyForce{0.1f, 0.5f};
    void Read(engine::JsonReader& reader);
  };
  struct DifficultyConfigs {
    float size = 0.f;
    std::vector<PullOptions> difficultyConfigs;
    void Read(engine::JsonReader& reader);
  };

  static constexpr float kWinAt = 0.99f;
  static constexpr float kLoseAt = 0.05f;

  static inline engine::Event<float> OnProgressChanged;
  static inline engine::Event<WrestlingGameState> OnWrestlingStateChanged;

  // Scene data.
  engine::ObjectRef<engine::ui::Image> playerProgress;
  engine::ObjectRef<engine::ui::Image> enemyProgress;
  std::vector<DifficultyConfigs> difConfig;
  float startAt = 0.5f;
  engine::ObjectRef<engine::GameObject> tapTapRoot;
  engine::ObjectRef<engine::GameObject> hintRoot;
  engine::ObjectRef<engine::ui::Text> counterText;

  WrestlingGameState GameState() const { return gameState_; }
  void SetGameState(WrestlingGameState value);

  // The bar's value 0..1 and the value it is heading for.
  float Progress() const { return value_; }
  float NextPlayerValue() const { return nextPlayerValue_; }
  bool IsBarLowering() const { return isBarLowering_; }

  const PullOptions& CurrentConfig();
  // Parsed from "wrestlingConfig" on first use, or difConfig when that is empty or unusable.
  const std::vector<DifficultyConfigs>& DifficultyConfig();
  // A random way to play from the difficulty nearest to the hero's power.
  PullOptions GetConfig();

  void StartTapAnim(bool start);
  void ShowHint(bool show);
  void OnFingerDown(int finger);
  void ArmwrestlingReviveOnRevive();

  static float StartDelay();
  static float CD();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine BoutRoutine();
  void SetBars(float value);
  void ShowCounter(bool show);
  void NotifyHero(WrestlingGameState state);

  WrestlingGameState gameState_ = WrestlingGameState::None;
  engine::RoutineHandle boutRoutine_{};
  float value_ = 0.5f;
  float nextPlayerValue_ = 0.5f;
  bool isBarLowering_ = false;
  bool difficultyParsed_ = false;
  std::vector<DifficultyConfigs> difficultyConfig_;
  bool hasCurrentConfig_ = false;
  PullOptions currentConfig_;
  float traceTimer_ = 0.f;
  engine::Subscription fingerSub_;
  engine::Subscription reviveSub_;
};

}  // namespace game
