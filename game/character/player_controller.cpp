/*
 * Spawns the hero from a catalog and passes calls on to it. The link is current_:
 * GenerateCharacter sets it, CleanPlayer clears it, and the forwarding methods look it up at the
 * moment of the call, so none of them keeps a hero pointer. Drag, revive and body upgrade events
 * reach the hero the same way while this component is enabled. A run goes from GenerateCharacter
 * to StartLevelClicked, which puts the hero into Following; later calls then change its state,
 * clips or speed.
 */
#include "game/character/player_controller.h"

#include "game/level/level_manager.h"
#include "game/ui/screens/armwrestling_revive_screen.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/transform.h"
#include "game/character/character_outfit.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/character/hero_script.h"
#include "game/player_data/player_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/sdk/channel_sdk.h"

namespace game {

namespace {

// No record between levels reads as no power at all.
float PowerProgress() {
  const RunContext* run = RunContext::Current();
  const LevelData* d = run ? run->Level() : nullptr;
  return d ? d->PowerProgress() : 0.f;
}

}  // namespace

const char* Name(PerfectTextType type) {
  switch (type) {
    case PerfectTextType::None:
      return "None";
    case PerfectTextType::EnemyHit:
      return "EnemyHit";
    case PerfectTextType::WallHit:
      return "WallHit";
    case PerfectTextType::MetalWallHit:
      return "MetalWallHit";
    case PerfectTextType::RushOn:
      return "RushOn";
  }
  // Reached for a value outside the enum. The switch has no default case, so a compiler can warn
  // when a new kind is added without a name.
  return "None";
}

void PlayerController::Awake() {
  SceneSingleton::Awake();
  // A controller that is not the registered instance stops here and does not bind the dump
  // command.
  if (Instance() != this) return;
  RegisterHeroScriptCommands();
}

void PlayerController::OnDestroy() {
  if (Instance() == this) {
  }
  SceneSingleton::OnDestroy();
}

void PlayerController::OnEnable() {
  dragSub_ = engine::TouchInput::OnDrag.Subscribe(this, &PlayerController::OnDrag);
  // The lambda asks for the hero when the event is raised, so a hero swapped in after OnEnable
  // still gets the revive.
  reviveSub_ = ArmwrestlingReviveScreen::OnRevive.Subscribe([this] {
    if (PlayersCharacter* hero = CurrentCharacter()) hero->OnRevive();
  });
  bodySub_ = UpgradeManager::OnUpBody.Subscribe(this, &PlayerController::OnBodyUpgraded);
}

// The handlers hold this controller by bare pointer, so they have to be dropped before it goes
// away.
void PlayerController::OnDisable() {
  dragSub_.Reset();
  reviveSub_.Reset();
  bodySub_.Reset();
}

void PlayerController::OnBodyUpgraded() {
  PlayersCharacter* hero = CurrentCharacter();
  if (!hero) return;
  // The size changes before the dump is built, so the trace line shows the new scale.
  hero->OnUpgradeBodyScale();
  if (engine::Trace::Enabled()) engine::Trace::Emit("hero", DumpHero());
}

void PlayerController::OnDrag(glm::vec2 delta) {
  // A drag of 40 pixels at the default dragScale gives 40 * 0.025 = 1 steering unit, which the
  // hero then multiplies by its own config values.
  if (PlayersCharacter* hero = CurrentCharacter()) hero->TranslateAB(delta * dragScale);
}

// Finds the prefab by catalog name. An empty name takes the first entry quietly; a name without a
// usable entry logs an error and takes the first entry too. The result can still be null when that
// entry has no prefab, so the caller checks it.
const engine::Prefab* PlayerController::SelectedTemplate() const {
  if (_heroes.empty()) {
    engine::Log::Error("PlayerController: no hero templates; add the hero catalog to the scene");
    return nullptr;
  }
  const std::string wanted = SelectedHeroName();
  if (wanted.empty()) return _heroes.front().prefab;
  // A matching entry with a null prefab is passed over, so a later entry of the same name can
  // still be used.
  for (const auto& h : _heroes)
    if (h.playerChar == wanted && h.prefab) return h.prefab;
  engine::Log::Error("PlayerController: no hero template for " + wanted + "; spawning " +
                     _heroes.front().playerChar + " (check the heroes catalog)");
  return _heroes.front().prefab;
}

// A stored hero the catalog lacks spawns the default hero: a level without one cannot be played.
std::string PlayerController::SelectedHeroName() const {
  const RunContext* run = RunContext::Current();
  const UpgradeManager* m = run ? run->upgrades : nullptr;
  // SelectedTemplate reads the empty name as "take the first catalog entry".
  if (!m) return {};
  if (const CharConfig* c = m->GetCurrentCharConfig()) return Name(c->type);
  engine::Log::Warning("PlayerController: stored hero " + Name(m->CurrentChar()) +
                       " is not in the heroes catalog; spawning the default hero");
  return Name(m->_unlockCharData.defaultChar);
}

bool PlayerController::GenerateCharacter() {
  const engine::Prefab* prefab = SelectedTemplate();
  PlayersCharacter* hero = prefab ? engine::Instantiate<PlayersCharacter>(*prefab, nullptr) : nullptr;
  if (!hero) {
    engine::Log::Error("PlayerController: the hero template has no PlayersCharacter on its root");
    return true;
  }
  // Set before OnCreateCharacter, so code reached from there already finds the new hero through
  // the controller.
  current_ = hero;
  hero->OnCreateCharacter();
  if (engine::Trace::Enabled()) engine::Trace::Emit("hero_spawned", {{"name", hero->gameObject()->Name()}});
  return true;
}

void PlayerController::ReplaceCharacter() {
  // The old hero has to go first: CleanPlayer works through current_, which GenerateCharacter
  // overwrites. In the other order the new hero would be destroyed and the old one left standing.
  CleanPlayer();
  GenerateCharacter();
}

void PlayerController::CleanPlayer() {
  PlayersCharacter* hero = CurrentCharacter();
  if (!hero) return;
  // The rage routine writes the level's rage bar: stop it before the hero goes.
  hero->StopRageRoutine();
  engine::Destroy(hero->gameObject());
  // Cleared by hand, so CurrentCharacter() is null from here on and does not depend on when
  // Destroy takes effect.
  current_.Reset();
}

bool PlayerController::StartLevelClicked() {
  PlayersCharacter* hero = CurrentCharacter();
  const RunContext* run = RunContext::Current();
  // Until the hero, the run, its level manager and the generator are all there, nothing is
  // reported or changed, and the caller can try again later.
  if (!hero || !run || !run->levelManager || !run->levelManager->IsGeneratorReady()) return false;
  TjManager::Instance().StartLevel("L_" + std::to_string(PlayerManager::PlayerLevel()));
  hero->SetCurrentPlayerState(PlayersCharacter::PlayerState::Following);
  return true;
}

void PlayerController::ChangePlayerState(PlayersCharacter::PlayerState next) {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->SetCurrentPlayerState(next);
}

void PlayerController::FinishLineReached() {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->FinishLine();
}

void PlayerController::LevelFinished() {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->LevelFinished();
}

void PlayerController::LevelFailed(bool instantRagdoll, bool withRagdollForce) {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->LevelFailed(instantRagdoll, withRagdollForce);
}

void PlayerController::ActivateRage(bool activate) {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->SetIsRageActive(activate);
}

void PlayerController::PlayAnimationState(AnimatorState next, std::function<void()> endAction) {
  // Without a hero endAction is dropped and does not run, so a caller must not wait for it.
  if (PlayersCharacter* hero = CurrentCharacter()) hero->PlayAnimationState(next, std::move(endAction));
}

void PlayerController::PlayFinishPush(engine::Component* wall) {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->PlayFinishPush(wall);
}

void PlayerController::UpdateFinishWallSpeed() {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->UpdateFinishWallSpeed();
}

void PlayerController::SlowPlayer(float slowSpeed, bool turnOn) {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->Slow(slowSpeed, turnOn);
}

void PlayerController::Jump(const engine::Curve& jumpCurve, float jumpTime, float jumpSpeed) {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->Jump(jumpCurve, jumpTime, jumpSpeed);
}

void PlayerController::EnableGravity(bool enable) {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->SetIsGravityOn(enable);
}

void PlayerController::EnableTrail(bool enable) {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->EnableTrail(enable);
}

void PlayerController::GenerateToolByType(int toolType) {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->GenerateToolByType(toolType);
}

void PlayerController::CleanTool() {
  if (PlayersCharacter* hero = CurrentCharacter()) hero->CleanTool();
}

void PlayerController::UpdateOutfit() {
  if (PlayersCharacter* hero = CurrentCharacter())
    if (CharacterOutfit* outfit = hero->Outfit()) outfit->CheckOutfit();
}

// Needs no hero: the caption goes out to whoever listens to the event.
void PlayerController::ShowPerfectText(PerfectTextType type) {
  if (engine::Trace::Enabled()) engine::Trace::Emit("perfect_text", {{"type", Name(type)}});
  OnShowPerfectText.Raise(type);
}

bool PlayerController::IsRageActive() const {
  const PlayersCharacter* hero = CurrentCharacter();
  return hero && hero->IsRageActive();
}

glm::vec3 PlayerController::PlayerPos() const {
  const PlayersCharacter* hero = CurrentCharacter();
  return hero ? hero->transform()->Position() : glm::vec3(0.f);
}

glm::vec3 PlayerController::PlayerForward() const {
  const PlayersCharacter* hero = CurrentCharacter();
  // The zero vector is no direction: a caller that normalizes or turns by it has to check for it
  // first.
  return hero ? hero->transform()->Forward() : glm::vec3(0.f);
}

glm::vec3 PlayerController::InteractPosition() const {
  const PlayersCharacter* hero = CurrentCharacter();
  // The lift of 2.5 is in world units and does not follow the hero's body scale. Without a hero
  // the answer is the plain origin, without the lift.
  return hero ? hero->transform()->Position() + glm::vec3(0.f, 2.5f, 0.f) : glm::vec3(0.f);
}

glm::vec3 PlayerController::ProgressPos() const {
  const PlayersCharacter* hero = CurrentCharacter();
  // A hero without a progressRoot answers zero as well, so zero does not prove that the hero is
  // missing.
  if (!hero || !hero->progressRoot) return glm::vec3(0.f);
  return hero->progressRoot->GetTransform().Position();
}

glm::vec2 PlayerController::GetPlayerOffset() const {
  const PlayersCharacter* hero = CurrentCharacter();
  return hero ? hero->GetPlayerOffset() : glm::vec2(0.f);
}

const ArmwrestlingSizeConfig* PlayerController::GetWrestlingState() const {
  return GetWrestlingState(PowerProgress());
}

const ArmwrestlingSizeConfig* PlayerController::GetWrestlingState(float progress) const {
  // The result points into the _armwrestlingSize table, so it must not be kept across a change of
  // that table.
  const ArmwrestlingSizeConfig* found = NearestBySize(_armwrestlingSize, progress);
  if (!found) engine::Log::Error("PlayerController: _armwrestlingSize is empty; add the wrestling steps");
  return found;
}

engine::ClipPtr PlayerController::GetWrestlingConstraintsClip() const {
  const ArmwrestlingConstraintsClip* found =
      NearestBySize(_armwrestlingConstraints, PowerProgress());
  if (!found) {
    engine::Log::Error("PlayerController: _armwrestlingConstraints is empty; add the constraint clips");
    return nullptr;
  }
  return found->clip;
}

}  // namespace game
