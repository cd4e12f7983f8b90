/*
 * Turns physics contacts into game calls. The engine's callbacks land in TriggerListenerBase,
 * which passes them to the override of the listener on that object. The hero's listener looks up
 * hooks on the object it met, while the zone listeners check that the visitor is the hero and then
 * move the level and the hero into a new state. Zones and the bursting wall latch a flag on first
 * use, so later entries do nothing. Links to obstacles are weak, so a listener that outlives its
 * obstacle goes quiet.
 */
#include "game/character/trigger_listeners.h"

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/services/sound_manager.h"
#include "game/ui/screens/level_failed_screen.h"

namespace game {

using engine::Collider;

namespace {

// Accepts a null collider and answers null, so callers test only the result.
template <class Hook>
Hook* Find(const Collider* other) {
  return other ? other->gameObject()->GetComponent<Hook>() : nullptr;
}

// Null when there is no current run or the run has no level; callers then skip the level's part
// and still do the hero's.
LevelData* CurrentLevel() {
  RunContext* run = RunContext::Current();
  return run ? run->Level() : nullptr;
}

}  // namespace

// These three are final in the header, so subclasses react by overriding TriggerEnter, TriggerExit
// or CollisionEnter instead.
void TriggerListenerBase::OnTriggerEnter(Collider* other) { TriggerEnter(other); }
void TriggerListenerBase::OnTriggerExit(Collider* other) { TriggerExit(other); }
void TriggerListenerBase::OnCollisionEnter(const engine::Collision& c) { CollisionEnter(c); }

bool TriggerListenerBase::IsHero(const Collider* other) { return Find<TriggerListenerPlayer>(other) != nullptr; }

// ObstacleHook is not a Component, so the dynamic_cast crosses to the object's Component side to
// get something a weak reference can follow. If the cast yields null, ObstacleLink() answers null
// even though link_ is set.
void TriggerListenerObstacle::SetObstacleLink(ObstacleHook* obstacle) {
  link_ = obstacle;
  owner_ = dynamic_cast<engine::Component*>(obstacle);
}

// link_ is a raw pointer and must not be used without this check on its owner.
ObstacleHook* TriggerListenerObstacle::ObstacleLink() const { return owner_.Get() ? link_ : nullptr; }

void TriggerListenerPlayer::TriggerEnter(Collider* other) {
  if (!other) return;
  // Each step may destroy parts of the other object; later steps look again by handle.
  engine::ObjectRef<engine::GameObject> obj(other->gameObject());
  if (auto* gem = obj ? obj->GetComponent<LootGemHook>() : nullptr) gem->OnLootGem();
  if (auto* key = obj ? obj->GetComponent<LootKeyHook>() : nullptr) key->OnLootKey();
  if (auto* power = obj ? obj->GetComponent<LootPowerHook>() : nullptr) power->OnLootPower();
  // Obstacles are reached through the listener's link, because the obstacle itself may sit on a
  // different object from the collider.
  if (auto* listener = obj ? obj->GetComponent<TriggerListenerObstacle>() : nullptr)
    if (ObstacleHook* obstacle = listener->ObstacleLink()) obstacle->InteractWithObstacle();
  if (auto* bubble = obj ? obj->GetComponent<ToolBubbleHook>() : nullptr) {
    // The type is copied first: ToolLooted may destroy the bubble, and the hero still needs the
    // value afterwards.
    const int type = bubble->ToolType();
    if (ObstacleHook* linked = bubble->LinkedObstacle()) linked->ToolLooted(type);
    if (PlayerController* pc = PlayerController::Instance()) pc->GenerateToolByType(type);
  }
}

// Only obstacles care about the hero leaving; pickups and bubbles are done on entry.
void TriggerListenerPlayer::TriggerExit(Collider* other) {
  if (auto* listener = Find<TriggerListenerObstacle>(other))
    if (ObstacleHook* obstacle = listener->ObstacleLink()) obstacle->ExitObstacle();
}

void TriggerListenerEnemy::SetLinkedObstacle(ObstacleHook* obstacle) {
  linkedObstacle_ = obstacle;
  owner_ = dynamic_cast<engine::Component*>(obstacle);
}

// Needs a live obstacle on both sides: ours supplies the speed, the other one takes the hit.
void TriggerListenerEnemy::TriggerEnter(Collider* other) {
  ObstacleHook* own = owner_.Get() ? linkedObstacle_ : nullptr;
  if (!own) return;
  auto* listener = Find<TriggerListenerObstacle>(other);
  ObstacleHook* target = listener ? listener->ObstacleLink() : nullptr;
  // A thrown body can touch its own obstacle's trigger areas, and must not break that obstacle.
  if (!target || target == own) return;
  target->InteractWithEnemyBody(transform()->Position(), own->MaxVelocity());
}

// The road lays the level's own finale past the finish line; a record without one lays the walls.
void TriggerListenerLevelFinish::Start() {
  RunContext* run = RunContext::Current();
  if (!run || !run->levelManager) return;
  const LevelData* d = run->Level();
  const SequenceName finale = d && d->FinishType != SequenceName::None ? d->FinishType : SequenceName::Walls;
  run->levelManager->ChangeGeneratorSequence(finale);
}

void TriggerListenerLevelFinish::TriggerEnter(Collider* other) {
  if (isFinished || !IsHero(other)) return;
  // Latched before the calls below, so an entry raised while they run is ignored.
  isFinished = true;
  // The walls read their reach when they see FinishLine, so it is computed first.
  if (LevelData* d = CurrentLevel()) {
    d->UpdateMaxWallHit();
    d->ChangeLevelState(LevelDataState::FinishLine);
  }
  if (PlayerController* pc = PlayerController::Instance()) pc->FinishLineReached();
}

namespace {

// Shared start of the three finales, which differ only in the pair of states they pass. The caller
// works out isHero because IsHero is a protected member this free function cannot reach. The level
// changes state before the hero does.
void StartFinale(bool& flag, const Collider* other, bool isHero, LevelDataState level,
                 PlayersCharacter::PlayerState hero) {
  if (flag || !other || !isHero) return;
  flag = true;
  if (LevelData* d = CurrentLevel()) d->ChangeLevelState(level);
  if (PlayerController* pc = PlayerController::Instance()) pc->ChangePlayerState(hero);
}

}  // namespace

void TriggerListenerWrestlingTable::TriggerEnter(Collider* other) {
  StartFinale(isFinished, other, IsHero(other), LevelDataState::ArmwrestlingTable,
              PlayersCharacter::PlayerState::ArmWrestlingTable);
}

void TriggerListenerBonusSafe::TriggerEnter(Collider* other) {
  StartFinale(isFinished, other, IsHero(other), LevelDataState::BonusStart,
              PlayersCharacter::PlayerState::BonusStart);
}

void TriggerListenerBoss::TriggerEnter(Collider* other) {
  StartFinale(isFinished, other, IsHero(other), LevelDataState::BossStart,
              PlayersCharacter::PlayerState::BossStart);
}

void TriggerListenerPlayerGravity::TriggerEnter(Collider* other) {
  if (entered || !IsHero(other)) return;
  entered = true;
  if (PlayerController* pc = PlayerController::Instance()) pc->EnableGravity(true);
}

void TriggerListenerPlayerGravityDeath::TriggerEnter(Collider* other) {
  if (entered || !IsHero(other)) return;
  entered = true;
  // The reason is stored before LevelFailed runs, so whatever that call triggers can already read
  // it.
  LevelFailedScreen::SetCurrentFailState(FailState::Fall);
  if (PlayerController* pc = PlayerController::Instance()) pc->LevelFailed(true, false);
}

// isWallActivated starts out true, so this call gets past the equality check and really sets both
// roots.
void TriggerListenerPlayerTouch::Start() { SetIsWallActivated(false); }

void TriggerListenerPlayerTouch::SetIsWallActivated(bool v) {
  if (isWallActivated == v) return;
  isWallActivated = v;
  if (fullRoot) fullRoot->SetActive(!v);
  if (fracturedRoot) fracturedRoot->SetActive(v);
}

void TriggerListenerPlayerTouch::TriggerEnter(Collider* /*other*/) {
  if (interacted) return;
  interacted = true;
  SetIsWallActivated(true);
  if (RunContext* run = RunContext::Current(); run && run->sound) run->sound->PlaySound("PM_WallFence", true, false);
  PlayerController* pc = PlayerController::Instance();
  // Without a hero the burst is centred on the wall itself and pushes along +Z.
  const glm::vec3 heroPos = pc ? pc->PlayerPos() : transform()->Position();
  const glm::vec3 heroForward = pc ? pc->PlayerForward() : glm::vec3(0.f, 0.f, 1.f);
  const float radius = pc && pc->IsRageActive() ? 3.f : 2.f;
  static const int dropLayer = engine::Layers::NameToLayer("DropToFloor");
  // A missing layer gives a negative index, which must not be used as a shift count; layer 8 would
  // give 256.
  const unsigned mask = dropLayer >= 0 ? (1u << dropLayer) : 0u;
  engine::Physics::OverlapSphere(heroPos, radius, overlap_, mask, true);
  for (Collider* c : overlap_) {
    engine::Rigidbody* body = c ? c->AttachedRigidbody() : nullptr;
    if (!body) continue;
    body->SetUseGravity(true);
    // A kinematic body ignores forces, so this comes before the impulses.
    body->SetIsKinematic(false);
    glm::vec3 away = body->transform()->Position() - heroPos;
    const float len = std::sqrt(glm::dot(away, away));
    // A piece right at the hero's position has no direction; it gets only the forward push.
    away = len > 1e-6f ? away / len : glm::vec3(0.f);
    // A piece straight to the right of a hero facing +Z gets ((1,0,0) + (0,0,1)) * 10 = (10,0,10).
    glm::vec3 f = (away + heroForward) * 10.f;
    f.y = std::fabs(f.y);  // pieces always fly upward
    body->AddForce(f, engine::ForceMode::Impulse);
    body->AddTorque(f, engine::ForceMode::Impulse);
  }
  // Drops the collider pointers, which may not outlive this call.
  overlap_.clear();
}

}  // namespace game
