/*
 * Runs an arm-wrestling bout as a tug on one bar value between 0 and 1. PrepareToStart launches
 * the bout routine, which counts down, enters Started and then keeps issuing the opponent's pulls.
 * Those pulls and the player's taps both write the same target, nextPlayerValue_, so the latest
 * one replaces the other, while Update eases value_ towards it and ends the bout at either
 * threshold. State changes go through SetGameState, which does the work of the new state before
 * telling listeners and the hero.
 */
#include "game/finales/wrestling_game.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/json/json_reader.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "game/sdk/trevik.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"
#include "game/ui/screens/armwrestling_revive_screen.h"

namespace game {

namespace {

struct Range {
  float x = 0.f;
  float y = 0.f;
  void Read(engine::JsonReader& reader) {
    reader.Read("x", x);
    reader.Read("y", y);
  }
};

void ReadRange(engine::JsonReader& reader, std::string_view member, glm::vec2& out) {
  // The pair starts from the present value and is written back only when the reader reports the
  // member as read, so defaults survive a failed read.
  Range r{out.x, out.y};
  if (reader.Read(member, r)) out = {r.x, r.y};
}

void PlaySound(std::string_view key) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(key, true, false);
}

void StopLoop() {
  if (SoundManager* sound = SoundManager::Instance()) sound->StartWrestling(false);
}

PlayersCharacter* Hero() {
  PlayerController* controller = PlayerController::Instance();
  return controller ? controller->CurrentCharacter() : nullptr;
}

}  // namespace

std::string_view WrestlingGameStateName(WrestlingGameState state) {
  switch (state) {
    case WrestlingGameState::None: return "None";
    case WrestlingGameState::NotStarted: return "NotStarted";
    case WrestlingGameState::Started: return "Started";
    case WrestlingGameState::Winner: return "Winner";
    case WrestlingGameState::Looser: return "Looser";
    case WrestlingGameState::PrepareToStart: return "PrepareToStart";
  }
  return "None";
}

void WrestlingGame::PullOptions::Read(engine::JsonReader& reader) {
  ReadRange(reader, "playerForce", playerForce);
  reader.Read("enemyDelayHit", enemyDelayHit);
  ReadRange(reader, "enemyForce", enemyForce);
}

void WrestlingGame::DifficultyConfigs::Read(engine::JsonReader& reader) {
  reader.Read("size", size);
  reader.Read("difficultyConfigs", difficultyConfigs);
}

float WrestlingGame::StartDelay() { return Trevik::gameConfig().wrestlingDelay; }
float WrestlingGame::CD() { return Trevik::gameConfig().armWrestlingCDTimer; }

void WrestlingGame::OnEnable() {
  fingerSub_ = engine::TouchInput::OnFingerDown.Subscribe([this](int id, glm::vec2) { OnFingerDown(id); });
  reviveSub_ = ArmwrestlingReviveScreen::OnRevive.Subscribe([this] { ArmwrestlingReviveOnRevive(); });
}

void WrestlingGame::OnDisable() {
  fingerSub_.Reset();
  reviveSub_.Reset();
}

const std::vector<WrestlingGame::DifficultyConfigs>& WrestlingGame::DifficultyConfig() {
  if (difficultyParsed_) return difficultyConfig_;
  // Set before parsing, so a bad remote text is tried and warned about once; later calls return
  // whichever table was kept.
  difficultyParsed_ = true;
  difficultyConfig_ = difConfig;
  const std::string& text = Trevik::gameConfig().wrestlingConfig;
  if (text.empty()) return difficultyConfig_;

  std::vector<DifficultyConfigs> parsed;
  if (!engine::ReadJsonText(text, "wrestlingConfig", parsed)) {
    engine::Log::Warning("WrestlingGame: \"wrestlingConfig\" is not a list of difficulties; keeping the scene's difConfig");
    return difficultyConfig_;
  }
  // One difficulty without pulls rejects the whole remote table, since GetConfig would have
  // nothing to draw from it. With three entries and one empty, all three are dropped for the
  // scene's list.
  const bool anyEmpty = std::any_of(parsed.begin(), parsed.end(),
                                    [](const DifficultyConfigs& d) { return d.difficultyConfigs.empty(); });
  if (parsed.empty() || anyEmpty) {
    engine::Log::Warning(
        "WrestlingGame: \"wrestlingConfig\" has no difficulties or a difficulty with no \"difficultyConfigs\"; "
        "keeping the scene's difConfig");
    return difficultyConfig_;
  }
  difficultyConfig_ = std::move(parsed);
  return difficultyConfig_;
}

// Looks up a difficulty by the level's power progress, or by 0 without a level, then draws one of
// its pull sets at random. Two calls may differ, so code that needs one set for a whole bout goes
// through CurrentConfig.
WrestlingGame::PullOptions WrestlingGame::GetConfig() {
  const RunContext* run = RunContext::Current();
  const LevelData* level = run ? run->Level() : nullptr;
  const DifficultyConfigs* difficulty = NearestBySize(DifficultyConfig(), level ? level->PowerProgress() : 0.f);
  if (!difficulty) {
    engine::Log::Error("WrestlingGame: the difficulty table is empty; fill difConfig in the scene. Using default pulls");
    return {};
  }
  if (difficulty->difficultyConfigs.empty()) {
    engine::Log::Error("WrestlingGame: the difficulty for size " + std::to_string(difficulty->size) +
                       " has no difficultyConfigs; add at least one. Using default pulls");
    return {};
  }
  const int count = static_cast<int>(difficulty->difficultyConfigs.size());
  return difficulty->difficultyConfigs[static_cast<size_t>(engine::Random::Range(0, count))];
}

// Draws on first use and then keeps the set; entering Started replaces it, so taps and opponent
// pulls of one bout share the same forces.
const WrestlingGame::PullOptions& WrestlingGame::CurrentConfig() {
  if (!hasCurrentConfig_) {
    currentConfig_ = GetConfig();
    hasCurrentConfig_ = true;
  }
  return currentConfig_;
}

// The two fills are complements: 0.7 for the player shows 0.3 for the enemy.
void WrestlingGame::SetBars(float value) {
  value_ = value;
  if (engine::ui::Image* bar = playerProgress.Get()) bar->SetFillAmount(value);
  if (engine::ui::Image* bar = enemyProgress.Get()) bar->SetFillAmount(1.f - value);
}

void WrestlingGame::ShowCounter(bool show) {
  if (engine::ui::Text* text = counterText.Get()) text->gameObject()->SetActive(show);
}

void WrestlingGame::SetGameState(WrestlingGameState value) {
  if (value == gameState_) return;
  // Stored before the work below, because StartTapAnim's completion handler and the listeners may
  // read the state. The early return above makes a repeated request harmless: no second sound,
  // event or countdown.
  gameState_ = value;
  switch (value) {
    case WrestlingGameState::NotStarted:
      StopLoop();
      SetBars(startAt);
      isBarLowering_ = false;
      nextPlayerValue_ = startAt;
      ShowCounter(false);
      StartTapAnim(false);
      StopRoutine(boutRoutine_);
      break;
    case WrestlingGameState::PrepareToStart:
      SetBars(startAt);
      // The target is reset along with the bar; one left over from an earlier bout would drag the
      // bar as soon as Update runs again.
      nextPlayerValue_ = startAt;
      StartTapAnim(false);
      ShowHint(true);
      // Ends a countdown still in progress, so two routines never count and pull at once.
      StopRoutine(boutRoutine_);
      boutRoutine_ = StartRoutine(BoutRoutine());
      break;
    case WrestlingGameState::Started:
      // The countdown enters this state from inside the bout routine, so that routine is not
      // stopped here: its loop still has to deliver the opponent's pulls.
      isBarLowering_ = true;
      currentConfig_ = GetConfig();
      hasCurrentConfig_ = true;
      traceTimer_ = 0.f;
      ShowCounter(false);
      ShowHint(false);
      StartTapAnim(true);
      PlaySound("PM_ArmStart");
      break;
    case WrestlingGameState::Winner:
      StopLoop();
      StartTapAnim(false);
      StopRoutine(boutRoutine_);
      PlaySound("PM_Applause");
      VibroController::PlayVibro(engine::HapticPattern::SoftImpact);
      break;
    case WrestlingGameState::Looser:
      StopLoop();
      StartTapAnim(false);
      StopRoutine(boutRoutine_);
      break;
    case WrestlingGameState::None:
      break;
  }
  if (engine::Trace::Enabled()) engine::Trace::Emit("wrestling", {{"state", std::string(WrestlingGameStateName(value))}});
  OnWrestlingStateChanged.Raise(value);
  NotifyHero(value);
}

// The hero has no wrestling subscriptions of its own; the bout tells it directly.
void WrestlingGame::NotifyHero(WrestlingGameState state) {
  PlayersCharacter* hero = Hero();
  if (!hero) return;
  switch (state) {
    // A bout with a countdown passes through both states, so the hero gets this call twice, first
    // at the countdown and again at the start.
    case WrestlingGameState::Started:
    case WrestlingGameState::PrepareToStart: hero->OnWrestlingStarted(); break;
    case WrestlingGameState::Winner: hero->OnWrestlingWinner(); break;
    case WrestlingGameState::Looser: hero->OnWrestlingLooser(); break;
    default: break;
  }
}

// Shows 3, 2, 1 for cd seconds each, so a cd of 0.5 starts the bout after 1.5 seconds. Taps count
// from Started on, while the first opponent pull waits one more frame and StartDelay. The loop has
// no exit of its own and runs until the routine is stopped.
engine::Routine WrestlingGame::BoutRoutine() {
  ShowCounter(true);
  const float cd = CD();
  for (int i = 3; i >= 1; --i) {
    if (engine::ui::Text* text = counterText.Get()) {
      engine::Transform* t = text->transform();
      // The previous number's scaling may still be finishing; left alive, it would fight the new
      // one over the same transform.
      engine::Tween::KillTweens(t);
      t->SetLocalScale(glm::vec3(0.5f));
      text->SetText(std::to_string(i));
      engine::Tween::Scale(t, 1.f, cd).SetEase(engine::Ease::OutBack);
    }
    PlaySound("PM_ArmCount");
    co_await engine::Seconds(cd);
  }
  SetGameState(WrestlingGameState::Started);
  co_await engine::NextFrame();
  co_await engine::Seconds(StartDelay());
  while (true) {
    const PullOptions& options = CurrentConfig();
    // Measured from where the bar is now, not from the old target, so pulls do not add up and an
    // unfinished tap is cancelled. At 0.5 with a force of 0.2 the target becomes 0.3.
    if (isBarLowering_) nextPlayerValue_ = value_ - engine::Random::Range(options.enemyForce.x, options.enemyForce.y);
    co_await engine::Seconds(options.enemyDelayHit);
  }
}

void WrestlingGame::OnFingerDown(int /*finger*/) {
  if (gameState_ != WrestlingGameState::Started) return;
  const PullOptions& options = CurrentConfig();
  // Replaces the opponent's target in the same way: at 0.45 a force of 0.3 aims for 0.75, and
  // quick taps gain only what the bar has moved between them.
  nextPlayerValue_ = value_ + engine::Random::Range(options.playerForce.x, options.playerForce.y);
  VibroController::PlayVibro(engine::HapticPattern::MediumImpact);
}

void WrestlingGame::Update() {
  if (gameState_ != WrestlingGameState::Started) return;
  const float dt = engine::Time::DeltaTime();
  // Covers the fraction dt of the remaining gap, so the bar slows as it nears the target: from 0.5
  // towards 0.9 with dt 0.02 it reaches 0.508. The target itself may lie outside 0 to 1; only the
  // bar is clamped.
  const float v = std::clamp(value_ + (nextPlayerValue_ - value_) * dt, 0.f, 1.f);
  SetBars(v);
  if (v >= kWinAt) {
    SetGameState(WrestlingGameState::Winner);
  } else if (v <= kLoseAt) {
    SetGameState(WrestlingGameState::Looser);
  }
  // Checked again because the calls above may have ended the bout; the hero and listeners then get
  // no progress after the result.
  if (gameState_ != WrestlingGameState::Started) return;
  traceTimer_ += dt;
  if (traceTimer_ >= 1.f) {
    // Subtracting keeps the remainder, so 1.02 leaves 0.02 and the trace holds its rate of about
    // one a second.
    traceTimer_ -= 1.f;
    if (engine::Trace::Enabled()) engine::Trace::Emit("wrestling", {{"bar", v}});
  }
  OnProgressChanged.Raise(v);
  if (PlayersCharacter* hero = Hero()) hero->OnWrestlingProgress(v);
}

// The hero hears the revive through its controller; telling it here too would revive it twice.
void WrestlingGame::ArmwrestlingReviveOnRevive() { SetGameState(WrestlingGameState::Started); }

// Keeps itself going: each pop takes 0.2 seconds, and its completion starts another at a new
// random offset and tilt while the state is Started. Stopping kills the running pop and hides the
// root at zero scale.
void WrestlingGame::StartTapAnim(bool start) {
  engine::GameObject* root = tapTapRoot.Get();
  if (!root) return;
  engine::Transform* t = &root->GetTransform();
  engine::Tween::KillTweens(t);
  if (!start) {
    t->SetLocalScale(glm::vec3(0.f));
    root->SetActive(false);
    return;
  }
  root->SetActive(true);
  t->SetLocalPosition({engine::Random::Range(-50.f, 50.f), engine::Random::Range(-50.f, 50.f), 0.f});
  t->SetLocalRotation(engine::QuatFromEuler({0.f, 0.f, engine::Random::Range(-15.f, 15.f)}));
  t->SetLocalScale(glm::vec3(0.3f));
  engine::Tween::Scale(t, 1.f, 0.2f).SetEase(engine::Ease::OutBack).OnComplete([this] {
    if (gameState_ == WrestlingGameState::Started) StartTapAnim(true);
  });
}

void WrestlingGame::ShowHint(bool show) {
  engine::GameObject* root = hintRoot.Get();
  if (!root) return;
  engine::Transform* t = &root->GetTransform();
  // Show and hide scale the same transform, so the one still running must end before the other
  // begins.
  engine::Tween::KillTweens(t);
  if (show) {
    t->SetLocalScale(glm::vec3(0.f));
    root->SetActive(true);
    engine::Tween::Scale(t, 1.f, 0.3f).SetEase(engine::Ease::OutBack);
  } else {
    // The hide starts from full size even if the show was cut short, and the root stays active
    // until the shrink completes, or the animation would not be seen.
    t->SetLocalScale(glm::vec3(1.f));
    engine::Tween::Scale(t, 0.f, 0.3f).SetEase(engine::Ease::InBack).OnComplete([root] { root->SetActive(false); });
  }
}

}  // namespace game
