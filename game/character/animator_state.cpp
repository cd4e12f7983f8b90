/*
 * Turns an animation state into a playing clip. The table is searched for the state's row, the
 * caller's rules pick the clip and speed, and the player cross-fades it in with an end handler
 * that runs the caller's action and then the follow-up or a layer fade-out. Preparing a table
 * walks the same rows under the same rules, so the two functions must agree on layer and fade
 * mode. A separate constant list gives the states their text and their enumeration order.
 */
#include "game/character/animator_state.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/scene/object.h"

namespace game {

namespace {

struct NamedState {
  AnimatorState state;
  std::string_view name;
};

// Feeds both Name and AllAnimatorStates: a state left out here would print as Unknown and be
// absent from the enumeration. Keep the enum's declaration order, which AllAnimatorStates hands on
// unchanged.
constexpr NamedState kNames[] = {
    {AnimatorState::None, "None"},
    {AnimatorState::Idle, "Idle"},
    {AnimatorState::Run, "Run"},
    {AnimatorState::Activate, "Activate"},
    {AnimatorState::Death, "Death"},
    {AnimatorState::TwoHandHit, "TwoHandHit"},
    {AnimatorState::ExtinguisherHit, "ExtinguisherHit"},
    {AnimatorState::InjuredWalk, "InjuredWalk"},
    {AnimatorState::EnemyCrab, "EnemyCrab"},
    {AnimatorState::FinalFlex, "FinalFlex"},
    {AnimatorState::RageCyclone, "RageCyclone"},
    {AnimatorState::EnemyHandsUp, "EnemyHandsUp"},
    {AnimatorState::Walk, "Walk"},
    {AnimatorState::Armwrestling, "Armwrestling"},
    {AnimatorState::Armwrestling25, "Armwrestling25"},
    {AnimatorState::Armwrestling50, "Armwrestling50"},
    {AnimatorState::Armwrestling75, "Armwrestling75"},
    {AnimatorState::Armwrestling100, "Armwrestling100"},
    {AnimatorState::Jump, "Jump"},
    {AnimatorState::JumpFlip, "JumpFlip"},
    {AnimatorState::JumpLand, "JumpLand"},
    {AnimatorState::BeforeStart, "BeforeStart"},
    {AnimatorState::InShop, "InShop"},
    {AnimatorState::RunBack, "RunBack"},
    {AnimatorState::BattleStance, "BattleStance"},
    {AnimatorState::JumpOneLayer, "JumpOneLayer"},
    {AnimatorState::BattleStanceOneLayer, "BattleStanceOneLayer"},
    {AnimatorState::AttackRH1, "AttackRH1"},
    {AnimatorState::AttackRH2, "AttackRH2"},
    {AnimatorState::AttackRH3, "AttackRH3"},
    {AnimatorState::AttackLH1, "AttackLH1"},
    {AnimatorState::AttackLH2, "AttackLH2"},
    {AnimatorState::AttackLH3, "AttackLH3"},
    {AnimatorState::DanceWin1, "DanceWin1"},
    {AnimatorState::DanceWin2, "DanceWin2"},
    {AnimatorState::DanceWin3, "DanceWin3"},
    {AnimatorState::DanceWin4, "DanceWin4"},
    {AnimatorState::DanceWin5, "DanceWin5"},
    {AnimatorState::DanceWin6, "DanceWin6"},
    {AnimatorState::DanceWin7, "DanceWin7"},
    {AnimatorState::Cheering1, "Cheering1"},
    {AnimatorState::Cheering2, "Cheering2"},
    {AnimatorState::Cheering3, "Cheering3"},
    {AnimatorState::Cheering4, "Cheering4"},
    {AnimatorState::Cheering5, "Cheering5"},
};

engine::ClipPtr ChooseClip(const StatePlayRules& rules, const StateAndClip& row) {
  return rules.clip ? rules.clip(row) : row._clip;
}

float ChooseSpeed(const StatePlayRules& rules, const StateAndClip& row) {
  return rules.speed ? rules.speed(row) : row.speedMin;
}

}  // namespace

std::string Name(AnimatorState state) {
  for (const auto& n : kNames)
    if (n.state == state) return std::string(n.name);
  // The enum has gaps: 16 lies between Armwrestling75 (15) and Armwrestling100 (17), matches no
  // entry and gives "Unknown(16)".
  return "Unknown(" + std::to_string(static_cast<int>(state)) + ")";
}

const std::vector<AnimatorState>& AllAnimatorStates() {
  // Built on the first call and shared afterwards, so callers may keep the returned reference.
  static const std::vector<AnimatorState> all = [] {
    std::vector<AnimatorState> v;
    for (const auto& n : kNames) v.push_back(n.state);
    return v;
  }();
  return all;
}

// The result points into the table's own storage, so it must not be kept across a change to the
// vector. With duplicate rows the later one is never reached.
const StateAndClip* FindStateRow(const std::vector<StateAndClip>& table, AnimatorState state) {
  for (const auto& row : table)
    if (row._state == state) return &row;
  return nullptr;
}

engine::AnimationState* PlayStateAndClip(engine::AnimationPlayer& player, const std::vector<StateAndClip>& table,
                                         AnimatorState state, const StatePlayRules& rules,
                                         std::function<void()> endAction) {
  const StateAndClip* row = FindStateRow(table, state);
  if (!row) {
    engine::Log::Error("No data for state - " + Name(state));
    return nullptr;
  }
  const engine::ClipPtr clip = ChooseClip(rules, *row);
  const bool wholeBody = row->twoLayersClip;
  const int layer = row->layerIndex;
  const float fade = row->fadeDuration;
  const AnimatorState after = row->_playAfter;

  engine::AnimationEndCallback onEnd;
  // A whole-body row with no action and no follow-up needs nothing at its end, so the handler
  // stays empty. A single-layer row needs one even then, to bring its layer's weight back to 0.
  if (endAction || after != AnimatorState::None || !wholeBody) {
    engine::ObjectRef<engine::AnimationPlayer> playerRef(&player);
    const std::vector<StateAndClip>* tablePtr = &table;
    // The rules as a copy of their own (not const), so the handler moves into the player's slot
    // without a copy of its functions.
    onEnd = [playerRef, tablePtr, rules = StatePlayRules(rules), endAction = std::move(endAction), wholeBody, layer, fade,
             after]() {
      // The action runs before the player is fetched, so the null check below sees the player as
      // the action left it.
      if (endAction) endAction();
      engine::AnimationPlayer* p = playerRef.Get();
      if (!p) return;
      if (after == AnimatorState::None) {
        if (!wholeBody) p->FadeLayerWeight(layer, 0.f, fade);
        return;
      }
      const StateAndClip* next = FindStateRow(*tablePtr, after);
      if (!next) {
        engine::Log::Error("No data for state - " + Name(after));
        return;
      }
      const engine::ClipPtr nextClip = ChooseClip(rules, *next);
      // The follow-up takes only clip and speed from its own row; the rest comes from the row that
      // ended. After a single-layer row on layer 1 with fade 0.25, a follow-up naming layer 0 and
      // fade 0.5 still uses layer 1 and 0.25. It gets no end handler, so its own _playAfter is not
      // chained.
      engine::AnimationState* started =
          wholeBody ? p->CrossFadeWholeBody(nextClip, fade, engine::FadeMode::FixedSpeed)
                    : p->CrossFade(nextClip, fade, layer, engine::FadeMode::FixedSpeed);
      if (started) started->SetSpeed(ChooseSpeed(rules, *next));
    };
  }

  // The row's fadeMode counts only for a single layer; whole-body rows use FixedSpeed.
  // PrepareStates repeats this choice and has to change along with it.
  engine::AnimationState* started =
      wholeBody ? player.CrossFadeWholeBody(clip, fade, engine::FadeMode::FixedSpeed, std::move(onEnd))
                : player.CrossFade(clip, fade, layer, row->fadeMode, std::move(onEnd));
  if (started) started->SetSpeed(ChooseSpeed(rules, *row));
  return started;
}

void PrepareStates(engine::AnimationPlayer& player, const std::vector<StateAndClip>& table,
                   const StatePlayRules& rules) {
  for (const StateAndClip& row : table) {
    const bool wholeBody = row.twoLayersClip;
    const int layer = wholeBody ? 0 : row.layerIndex;
    if (const engine::ClipPtr clip = ChooseClip(rules, row))
      player.Prepare(clip, layer, wholeBody ? engine::FadeMode::FixedSpeed : row.fadeMode);
    // The follow-up plays on this row's layer, whatever layer its own row names.
    if (row._playAfter == AnimatorState::None) continue;
    const StateAndClip* next = FindStateRow(table, row._playAfter);
    // A follow-up missing from the table gives a null clip and is skipped without a log; the end
    // handler reports it when it is due.
    if (const engine::ClipPtr nextClip = next ? ChooseClip(rules, *next) : nullptr)
      player.Prepare(nextClip, layer, engine::FadeMode::FixedSpeed);
  }
}

}  // namespace game
