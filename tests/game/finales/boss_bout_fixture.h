/*
 * Lets bout tests act as a player and count what the bout did. Taps go in as raised touch events,
 * and results come back by counting lines of the captured trace, so the helpers need no access to
 * the bout itself. A derived fixture must run this SetUp before its own, as it creates the
 * managers and the level the bout relies on.
 */
#pragma once
// A tap bout on its own: an upgrade manager with a known base multiplier, a loaded level whose
// record takes the multiplier, a player controller holding the punch states, and vibration on.
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "game/character/player_controller.h"
#include "game/finales/boss_tap_bout.h"
#include "game/level/level_data.h"
#include "game/progression/upgrade_manager.h"
#include "game/services/vibro_controller.h"
#include "tests/game/game_fixture.h"
#include "tests/game/run_scene_fixture.h"

namespace game_testing {

class TapBoutTest : public GameTest {
 protected:
  static constexpr float kDt = 1.f / 60.f;

  void SetUp() override {
    GameTest::SetUp();
    game::VibroController::SetIsVibroOn(true);
    upgrades = engine::GameObject::Create("UpgradeManager")->AddComponent<game::UpgradeManager>();
    // The base that expected multipliers build on: with 0.1 per tap, seven taps give 1.5 + 0.7 =
    // 2.2.
    upgrades->xUpConfig.xUpStart = 1.5f;
    controller = engine::GameObject::Create("PlayerController")->AddComponent<game::PlayerController>();
    // More than one state is needed, because a punch may not follow itself.
    controller->_playerFinishStates = {game::AnimatorState::AttackRH1, game::AnimatorState::AttackLH1,
                                       game::AnimatorState::AttackRH2};
    level = run_testing::BuildLevelOnly(0.5f);
    ASSERT_NE(level, nullptr);
  }

  void Tap() { engine::TouchInput::OnFingerDown.Raise(0, glm::vec2(540.f, 900.f)); }
  int Accepted(const std::string& event) { return CountTaps(event, "accepted"); }
  int Ignored(const std::string& event) { return CountTaps(event, "ignored"); }
  int CountTaps(const std::string& event, const std::string& kind) {
    int n = 0;
    // Lines without a tap field, such as state changes, fall back to an empty string and match
    // neither kind.
    for (auto& line : Traced(event)) n += line.value("tap", "") == kind ? 1 : 0;
    return n;
  }
  int Punches(const std::string& event) {
    int n = 0;
    for (auto& line : Traced(event)) n += line.contains("punch") ? 1 : 0;
    return n;
  }
  int Haptics() { return static_cast<int>(Traced("haptic").size()); }

  game::UpgradeManager* upgrades = nullptr;
  game::PlayerController* controller = nullptr;
  game::LevelData* level = nullptr;
};

}  // namespace game_testing
