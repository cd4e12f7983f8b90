/*
 * Runs a timed tapping bout in which a bar drains while touches raise a multiplier. SetBoutState
 * is the hub: PrepareToStart launches MainRoutine, which sets Started, drains the bar and moves to
 * Complete if there were taps. OnFingerDown accepts touches while the bout is Started, with
 * CooldownRoutine spacing them out through isTapReady. Complete writes the multiplier to the level
 * record. Deriving classes supply the difficulty list, sound and hero ending, and pass states and
 * progress on as their own events.
 */
#include "game/finales/boss_tap_bout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"
#include "game/progression/upgrade_manager.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

namespace game {
namespace {

// The bar counts as empty below this; the hero then lands one punch by itself.
constexpr float kLastHitFill = 0.05f;

const char* StateName(TapBoutState s) {
  switch (s) {
    case TapBoutState::None: return "None";
    case TapBoutState::NotStarted: return "NotStarted";
    case TapBoutState::Started: return "Started";
    case TapBoutState::Complete: return "Complete";
    case TapBoutState::PrepareToStart: return "PrepareToStart";
  }
  return "None";
}

// Three decimals, as a double: the trace shows 2.2, not the float's 2.2000000476.
double Rounded(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

}  // namespace

void TapBout::OnEnable() {
  fingerSub_ = engine::TouchInput::OnFingerDown.Subscribe([this](int id, glm::vec2) { OnFingerDown(id); });
}

void TapBout::OnDisable() { fingerSub_.Reset(); }

LevelData* TapBout::CurrentLevel() const {
  RunContext* run = RunContext::Current();
  return run ? run->Level() : nullptr;
}

float TapBout::BaseMultiplier() const {
  auto* upgrades = UpgradeManager::Instance();
  if (!upgrades) {
    engine::Log::Warning(fmt::format("{}: no UpgradeManager in the scene; the multiplier starts at 1. "
                                     "Add the upgrade manager to the scene.",
                                     OwnerName()));
    return 1.f;
  }
  return upgrades->GetValueForXUpUpgrade(UpgradeManager::XUpLevel());
}

TapBoutConfig* TapBout::GetConfig() {
  auto& list = DifficultyConfig();
  if (list.empty()) {
    engine::Log::Error(fmt::format("{}: the difficulty list is empty; fill difConfig in the scene.", OwnerName()));
    return nullptr;
  }
  // Points into the list itself, so accepted taps are counted in that entry. The list must keep
  // its storage while currentConfig is in use.
  return &list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

void TapBout::StopRoutines() {
  StopRoutine(mainRoutine_);
  StopRoutine(cooldownRoutine_);
}

void TapBout::SetBar(float fill) {
  // Kept apart from the image because the last-hit and tap decisions read it, with or without a
  // bar in the scene.
  barFill_ = fill;
  if (auto* bar = progress.Get()) bar->SetFillAmount(fill);
}

void TapBout::ShowMultiplier() {
  if (auto* text = xIncrease.Get()) text->SetText(fmt::format("X{:.1f}", currentXIncrease));
}

void TapBout::SetBoutState(TapBoutState next) {
  // Setting the current state again does nothing: no event is raised and no routine restarts.
  if (next == gameState) return;
  gameState = next;
  switch (next) {
    case TapBoutState::NotStarted:
      StartTapAnim(false);
      StopRoutines();
      isTapReady = false;
      break;
    case TapBoutState::PrepareToStart:
      SetBar(1.f);
      currentXIncrease = BaseMultiplier();
      ShowMultiplier();
      StartTapAnim(false);
      StopRoutine(mainRoutine_);
      break;
    case TapBoutState::Started:
      currentConfig = GetConfig();
      StartTapAnim(true);
      // A stopped cooldown does not reach the line that makes taps ready again, so the flag is set
      // afresh below. It stays false when there is no difficulty to play.
      StopRoutine(cooldownRoutine_);
      isTapReady = currentConfig != nullptr;
      break;
    case TapBoutState::Complete:
      StartTapAnim(false);
      StopRoutines();
      isTapReady = false;
      // Written before RaiseState, so listeners to Complete already find the multiplier on the
      // level.
      if (auto* level = CurrentLevel()) {
        level->bonusXUP = currentXIncrease;
      } else {
        engine::Log::Warning(fmt::format("{}: no level record to take the multiplier; it is not paid.", OwnerName()));
      }
      break;
    case TapBoutState::None:
      break;
  }
  if (engine::Trace::Enabled()) {
    nlohmann::json fields{{"state", StateName(next)}};
    if (next == TapBoutState::Complete) fields["bonusXUP"] = Rounded(currentXIncrease);
    engine::Trace::Emit(OwnerName(), std::move(fields));
  }
  RaiseState(next);
  // Started only after everyone has heard PrepareToStart: without a delay the routine sets it at once.
  if (next == TapBoutState::PrepareToStart && gameState == next) mainRoutine_ = StartRoutine(MainRoutine());
  if (next == TapBoutState::Complete && gameState == next) TellHeroComplete();
}

engine::Routine TapBout::MainRoutine() {
  const float delay = StartDelay();
  if (delay > 0.f) co_await engine::Seconds(delay);
  SetBoutState(TapBoutState::Started);
  // With an empty difficulty list the bout stays in Started with a full bar, and taps are ignored.
  if (!currentConfig) co_return;
  const float fullBarTime = currentConfig->fullBarTime;
  float t = 0.f;
  bool lastHit = false;
  while (t < fullBarTime) {
    t += engine::Time::DeltaTime();
    co_await engine::NextFrame();
    // With a fullBarTime of 4, the bar stands at 0.25 after 3 seconds and falls below the last-hit
    // mark after 3.8. The last step can overshoot below 0, which the SetBar(0) after the loop
    // corrects.
    SetBar(1.f - t / fullBarTime);
    if (!lastHit && barFill_ < kLastHitFill) {
      // The flag limits the automatic punch to one per bout. It plays only the sound and
      // animation; it counts no tap and leaves the multiplier alone.
      lastHit = true;
      PlayAnimHit();
    }
  }
  co_await engine::NextFrame();
  SetBar(0.f);
  // Without a tap the bout waits: the next accepted tap completes it.
  if (currentConfig && currentConfig->currentTaps > 0) SetBoutState(TapBoutState::Complete);
}

engine::Routine TapBout::CooldownRoutine(float seconds) {
  isTapReady = false;
  co_await engine::Seconds(seconds);
  isTapReady = true;
}

void TapBout::OnFingerDown(int /*finger*/) {
  // Comes before the checks, so ignored touches vibrate too.
  VibroController::PlayVibro(engine::HapticPattern::MediumImpact);
  if (gameState != TapBoutState::Started || !isTapReady || !currentConfig) {
    if (engine::Trace::Enabled()) engine::Trace::Emit(OwnerName(), {{"tap", "ignored"}});
    return;
  }
  auto& config = *currentConfig;
  // The first tap on a nearly empty bar ends the bout at once. With no taps so far and the bar at
  // 0.04, the count becomes 1 and Complete is set here, without waiting for MainRoutine.
  if (barFill_ <= kLastHitFill && config.currentTaps == 0) {
    config.currentTaps = 1;
    SetBoutState(TapBoutState::Complete);
  } else {
    ++config.currentTaps;
  }
  currentXIncrease += config.mpInc;
  ShowMultiplier();
  if (engine::Trace::Enabled())
    engine::Trace::Emit(OwnerName(), {{"tap", "accepted"}, {"taps", config.currentTaps}, {"x", Rounded(currentXIncrease)}});
  PlayAnimHit();
  StopRoutine(cooldownRoutine_);
  // The cooldown spreads maxTaps over one bar: 4 seconds and 20 taps give 0.2 seconds between
  // accepted taps. Both values must be above zero. After Complete no cooldown starts, as it would
  // make taps ready again.
  if (gameState != TapBoutState::Complete)
    cooldownRoutine_ = StartRoutine(CooldownRoutine(config.fullBarTime / static_cast<float>(config.maxTaps)));
  // Five taps of 20 report 0.25. The value is not clamped, and after a tap that ended the bout it
  // follows the Complete event.
  RaiseProgress(static_cast<float>(config.currentTaps) / static_cast<float>(config.maxTaps));
}

void TapBout::PlayAnimHit() {
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(PunchSound(), true, false);
  auto* controller = PlayerController::Instance();
  if (!controller) return;
  // Counted, then the drawn one found in a second pass: no list is built for each tap.
  const auto& states = controller->PlayerFinishStates();
  // The last state is left out so that the same punch does not play twice running. None remain if
  // the list is empty or holds only that state.
  const int candidates = static_cast<int>(std::count_if(states.begin(), states.end(), [this](AnimatorState s) { return s != prevState; }));
  if (candidates == 0) {
    engine::Log::Error(fmt::format("{}: PlayerController needs at least two punch states in "
                                   "_playerFinishStates; the hero does not punch.",
                                   OwnerName()));
    return;
  }
  int pick = engine::Random::Range(0, candidates);
  for (AnimatorState s : states) {
    if (s == prevState) continue;
    // The pick counts down over the candidates alone. With states A, B, C, last state B and a pick
    // of 1, A lowers it to 0, B is skipped and C is taken.
    if (pick-- == 0) {
      prevState = s;
      break;
    }
  }
  if (engine::Trace::Enabled()) engine::Trace::Emit(OwnerName(), {{"punch", Name(prevState)}});
  controller->PlayAnimationState(prevState);
}

void TapBout::StartTapAnim(bool on) {
  // The old loop and its tweens end before the prompt is switched, so turning it on again does not
  // leave two loops moving it.
  StopRoutine(tapAnimRoutine_);
  auto* root = tapTapRoot.Get();
  if (!root) return;
  engine::Tween::KillTweens(root->transform());
  root->SetActive(on);
  if (on) tapAnimRoutine_ = StartRoutine(TapAnimRoutine());
}

engine::Routine TapBout::TapAnimRoutine() {
  constexpr float kPopSeconds = 0.2f;
  while (auto* root = tapTapRoot.Get()) {
    auto* t = root->transform();
    const glm::vec2 spot{engine::Random::Range(-50.f, 50.f), engine::Random::Range(-50.f, 50.f)};
    // An interface prompt is placed by its rect, which ignores the transform's position.
    if (auto* rect = root->GetComponent<engine::ui::RectTransform>()) {
      // The resting place is read once, before the first offset is written. Read on each pass, it
      // would include the last offset and the prompt would wander off.
      if (!tapHomeKnown_) tapHome_ = rect->AnchoredPosition();
      tapHomeKnown_ = true;
      rect->SetAnchoredPosition(tapHome_ + spot);
    } else {
      t->SetLocalPosition({spot, 0.f});
    }
    t->SetLocalRotation(engine::QuatFromEuler({0.f, 0.f, engine::Random::Range(-15.f, 15.f)}));
    t->SetLocalScale(glm::vec3(0.3f));
    engine::Tween::Scale(t, 1.f, kPopSeconds).SetEase(engine::Ease::OutBack);
    // Waits as long as the pop lasts, so each pop ends about when the next spot is drawn. The loop
    // runs until StartTapAnim stops it or the prompt is gone.
    co_await engine::Seconds(kPopSeconds);
  }
}

}  // namespace game
