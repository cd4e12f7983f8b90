#pragma once
// The names of every animation a table can hold, one row of such a table, and the playing rule
// shared by the hero, the enemies and the shop previews.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/animation_player.h"

namespace game {

enum class AnimatorState {
  None = -1,
  Idle = 0,
  Run = 1,
  Activate = 2,
  Death = 3,
  TwoHandHit = 4,
  ExtinguisherHit = 5,
  InjuredWalk = 6,
  EnemyCrab = 7,
  FinalFlex = 8,
  RageCyclone = 9,
  EnemyHandsUp = 10,
  Walk = 11,
  Armwrestling = 12,
  Armwrestling25 = 13,
  Armwrestling50 = 14,
  Armwrestling75 = 15,
  Armwrestling100 = 17,
  Jump = 18,
  JumpFlip = 19,
  JumpLand = 20,
  BeforeStart = 21,
  InShop = 22,
  RunBack = 23,
  BattleStance = 24,
  JumpOneLayer = 25,
  BattleStanceOneLayer = 26,
  AttackRH1 = 100,
  AttackRH2 = 101,
  AttackRH3 = 102,
  AttackLH1 = 103,
  AttackLH2 = 104,
  AttackLH3 = 105,
  DanceWin1 = 200,
  DanceWin2 = 201,
  DanceWin3 = 202,
  DanceWin4 = 203,
  DanceWin5 = 204,
  DanceWin6 = 205,
  DanceWin7 = 206,
  Cheering1 = 501,
  Cheering2 = 502,
  Cheering3 = 503,
  Cheering4 = 504,
  Cheering5 = 505,
};

// "Idle", "Armwrestling25", ...; "Unknown(<value>)" for a value outside the list.
std::string Name(AnimatorState state);
// Every named state, in declaration order (tables and tests walk it).
const std::vector<AnimatorState>& AllAnimatorStates();

struct StateAndClip {
  AnimatorState _state = AnimatorState::None;
  engine::ClipPtr _clip;
  engine::ClipPtr _heelsClip;  // heroes in heels; may be empty
  bool twoLayersClip = true;   // false: only layer `layerIndex` (the upper-body mask)
  int layerIndex = 0;
  float fadeDuration = 0.25f;
  engine::FadeMode fadeMode = engine::FadeMode::FromStart;  // single-layer rows only
  AnimatorState _playAfter = AnimatorState::None;
  float speedMin = 1.f;
  float speedMax = 1.f;
};

struct PowerTransformConfigs {
  float size = 0.f;  // a power progress 0..1
  glm::vec3 pos{0.f};
  glm::vec3 eulers{0.f};
  glm::vec3 scales{1.f};
};

struct ArmwrestlingSizeConfig {
  float size = 0.f;
  AnimatorState animState = AnimatorState::Armwrestling;
};

struct ArmwrestlingConstraintsClip {
  float size = 0.f;
  engine::ClipPtr clip;
};

// The first row for `state`, or nullptr.
const StateAndClip* FindStateRow(const std::vector<StateAndClip>& table, AnimatorState state);

// The entry whose `size` is nearest to `progress`; on a tie the earlier entry wins. nullptr for an
// empty list.
template <class T>
const T* NearestBySize(const std::vector<T>& list, float progress) {
  const T* best = nullptr;
  float bestDistance = 0.f;
  for (const T& entry : list) {
    const float d = entry.size > progress ? entry.size - progress : progress - entry.size;
    if (!best || d < bestDistance) {
      best = &entry;
      bestDistance = d;
    }
  }
  return best;
}

// How an owner picks the clip of a row and its playback speed.
struct StatePlayRules {
  std::function<engine::ClipPtr(const StateAndClip&)> clip;  // empty: the row's _clip
  std::function<float(const StateAndClip&)> speed;           // empty: speedMin
};

// Plays `state` from `table` on `player`: finds the row (logging "No data for state - <name>" and
// doing nothing without one), cross-fades its clip on the whole body or its layer, sets the speed
// and installs the end handler (the caller's action, then `_playAfter` or the layer fade-out).
// `table` must outlive the clips it starts. Returns the started state, or nullptr.
engine::AnimationState* PlayStateAndClip(engine::AnimationPlayer& player, const std::vector<StateAndClip>& table,
                                         AnimatorState state, const StatePlayRules& rules,
                                         std::function<void()> endAction = {});

// Prepares on `player` every clip PlayStateAndClip can start from `table` under `rules`, on the
// layer and in the fade mode it would use (a row's follow-up included), so playing any state of
// the table later allocates nothing. Rows without a clip are left to report when played.
void PrepareStates(engine::AnimationPlayer& player, const std::vector<StateAndClip>& table,
                   const StatePlayRules& rules);

}  // namespace game
