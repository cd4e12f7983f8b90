/*
 * Stages the arm wrestler's entrance, from waiting behind the wall to standing at the table. Start
 * places him and lays out the table spot for the current power, and power changes then move that
 * spot. Reaching the finish line starts a chain of callbacks: a run to the wall, a punch that
 * bursts it at once, and a walk to the table when the punch animation reports back. Each link
 * looks its objects up again through an ObjectRef, so the chain ends quietly if the placer or the
 * wrestler has gone meanwhile.
 */
#include "game/obstacles/obstacle_placer_arm_wrestler.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "game/level/level_data.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/enemies/enemy_common.h"
#include "game/obstacles/enemies/obstacle_enemy_armwrestler.h"
#include "game/core/run_context.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

namespace game {

namespace {
void TraceWrestler(std::string_view action) {
  if (engine::Trace::Enabled()) engine::Trace::Emit("wrestler", {{"action", action}});
}
}  // namespace

// Null both when nothing is placed and when the placed obstacle is of another class, so callers
// check one result for both.
ObstacleEnemyArmwrestler* ObstaclePlacerArmWrestler::wrestler() const {
  return dynamic_cast<ObstacleEnemyArmwrestler*>(CurrentObject());
}

void ObstaclePlacerArmWrestler::SetIsWallActivated(bool value) {
  if (value == isWallActivated) return;
  isWallActivated = value;
  if (engine::GameObject* loose = bricksRoot.Get()) loose->SetActive(value);
  if (engine::GameObject* solid = fullWallRoot.Get()) solid->SetActive(!value);
}

// Unlike the plain placer, no enemy-pack switch replaces him: he is chosen once per level.
void ObstaclePlacerArmWrestler::OnEnable() {
  powerSub_ = LevelData::OnPowerProgressChanged.Subscribe(this, &ObstaclePlacerArmWrestler::OnPowerProgressChanged);
  levelSub_ = LevelData::OnLevelStateChanged.Subscribe(this, &ObstaclePlacerArmWrestler::OnLevelStateChanged);
}

void ObstaclePlacerArmWrestler::OnDisable() {
  powerSub_.Reset();
  levelSub_.Reset();
}

void ObstaclePlacerArmWrestler::Start() {
  if (!queuedObstacle) GenerateObstacle();
  // The event reports changes only, so the present power is applied once by hand; otherwise the
  // spot would keep its scene layout until the next change.
  OnPowerProgressChanged(EnemyWorld::PowerProgress());
}

void ObstaclePlacerArmWrestler::GenerateObstacle() {
  ObstaclePlacer::GenerateObstacle();
  if (ObstacleEnemyArmwrestler* enemy = wrestler()) {
    engine::Transform* t = enemy->transform();
    if (engine::GameObject* start = startPosition.Get()) t->SetPosition(start->GetTransform().Position());
    // The base placer has just reset the local rotation, so this half turn must come after it.
    t->SetLocalRotation(engine::QuatFromEuler({0.f, 180.f, 0.f}));
  } else if (CurrentObject()) {
    engine::Log::Error("ObstaclePlacerArmWrestler '" + gameObject()->Name() +
                       "': the EnemyArmwrestler template has no ObstacleEnemyArmwrestler; fix the enemy packs");
  }
  // The flag starts out true, so this first call gets past the equality check and really hides the
  // bricks and shows the solid wall.
  SetIsWallActivated(false);
}

void ObstaclePlacerArmWrestler::OnPowerProgressChanged(float amount) {
  engine::GameObject* target = finalPos.Get();
  if (!target) return;
  const PowerTransformConfigs* config = NearestBySize(_transformConfigs, amount);
  if (!config) {
    engine::Log::Error("ObstaclePlacerArmWrestler '" + gameObject()->Name() +
                       "': _transformConfigs is empty; add a place at the table per power step");
    return;
  }
  engine::Transform& t = target->GetTransform();
  // Power can change again within the second a layout takes. The running tweens are dropped first,
  // so that old and new targets do not pull at the same transform.
  engine::Tween::KillTweens(&t);
  engine::Tween::LocalMove(t, config->pos, kLayoutTime);
  engine::Tween::LocalRotate(t, engine::QuatFromEuler(config->eulers), kLayoutTime);
  engine::Tween::Scale(t, config->scales, kLayoutTime);
}

void ObstaclePlacerArmWrestler::OnLevelStateChanged(LevelDataState state) {
  if (state != LevelDataState::FinishLine) return;
  ObstacleEnemyArmwrestler* enemy = wrestler();
  engine::GameObject* wall = wallPosition.Get();
  if (!enemy || !wall) return;
  enemy->PlayAnimationState(AnimatorState::Run);
  engine::Transform* t = enemy->transform();
  engine::Tween::KillTweens(t);
  TraceWrestler("run");
  engine::ObjectRef<ObstaclePlacerArmWrestler> self(this);
  engine::Tween::Move(t, wall->GetTransform().Position(), kMoveTime).OnComplete([self] {
    ObstaclePlacerArmWrestler* placer = self.Get();
    ObstacleEnemyArmwrestler* him = placer ? placer->wrestler() : nullptr;
    if (!him) return;
    him->PlayAnimationState(AnimatorState::AttackRH1, [self] {
      if (ObstaclePlacerArmWrestler* p = self.Get()) p->WalkToTable();
    });
    // This runs right after the punch starts, without waiting for its callback; the walk to the
    // table is what waits.
    placer->BlowWall();
  });
}

void ObstaclePlacerArmWrestler::WalkToTable() {
  ObstacleEnemyArmwrestler* enemy = wrestler();
  engine::GameObject* place = finalPos.Get();
  if (!enemy || !place) return;
  engine::Transform* t = enemy->transform();
  engine::Tween::KillTweens(t);
  engine::ObjectRef<ObstacleEnemyArmwrestler> him(enemy);
  engine::Tween::Move(t, place->GetTransform().Position(), kMoveTime).OnComplete([him] {
    if (ObstacleEnemyArmwrestler* e = him.Get()) e->SetRightAnim();
  });
}

void ObstaclePlacerArmWrestler::BlowWall() {
  // The bricks are shown before the overlap search and the pushes, which work on them and not on
  // the solid wall.
  SetIsWallActivated(true);
  if (RunContext* run = RunContext::Current()) {
    VibroController::PlayVibro(engine::HapticPattern::SoftImpact);
    if (run->sound) run->sound->PlaySound("PM_WallBrick", true, false);
  }
  const glm::vec3 up(0.f, 1.f, 0.f);
  engine::GameObject* solid = fullWallRoot.Get();
  engine::GameObject* fist = wallPosition.Get();
  int blown = 0;
  if (solid && fist) {
    const glm::vec3 centre = solid->GetTransform().Position() + up * kBlowHeight;
    const glm::vec3 from = fist->GetTransform().Position() + up * kBlowHeight;
    static std::vector<engine::Collider*> hits;  // reused: bursts never nest
    engine::Physics::OverlapSphere(centre, kBlowRadius, hits, engine::Layers::Mask({"LevelStuff"}));
    for (engine::Collider* c : hits) {
      Brick* brick = c->gameObject()->GetComponent<Brick>();
      // The dropped flag also stops a brick that appears in the hits through several colliders
      // from being pushed twice.
      if (!brick || brick->IsDroped()) continue;
      glm::vec3 away = brick->transform()->Position() - from;
      // A brick almost at the fist has no usable direction, and normalizing a zero vector would
      // give NaN, so it is thrown upward.
      away = glm::length(away) > 1e-5f ? glm::normalize(away) : up;
      const glm::vec3 d = away * kBlowForce;
      // Downward pushes are mirrored upward so that bricks do not get driven into the road. For a
      // direction of (0, -0.6, 0.8) the force 10 gives (0, -6, 8), which becomes (0, 6, 8); the
      // strength stays 10.
      const glm::vec3 push(d.x, std::fabs(d.y), d.z);
      brick->DisableColliderStart();
      if (engine::Rigidbody* body = brick->BrickBody()) {
        body->SetUseGravity(true);
        // The body must stop being kinematic before the impulses, since a kinematic body does not
        // react to forces.
        body->SetIsKinematic(false);
        body->AddForce(push, engine::ForceMode::Impulse);
        body->AddTorque(-push, engine::ForceMode::Impulse);
      }
      brick->SetIsDroped(true);
      ++blown;
    }
  }
  // Bricks outside the blow radius are let go without a push, so none is left marked as standing.
  // If the solid wall or the punch position is missing, this loop handles all the bricks and the
  // traced blown count is 0.
  for (const auto& ref : _allBricks) {
    Brick* brick = ref.Get();
    if (!brick || brick->IsDroped()) continue;
    brick->SetIsDroped(true);
    brick->Release();
  }
  engine::Trace::Emit("wrestler_wall", {{"blown", blown}, {"bricks", static_cast<int>(_allBricks.size())}});
}

}  // namespace game
