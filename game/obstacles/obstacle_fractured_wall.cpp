/*
 * Walls that stand as one whole model and are swapped for separate bricks when the hero comes near
 * or something hits them. A hit by the hero must pass a power check before the wall bursts; a
 * thrown enemy body bursts it without one. Both paths share one flag, so whichever comes first
 * uses up the wall. They also share an order: activate the bricks, blow out those near the hit,
 * then release the rest.
 */
#include "game/obstacles/obstacle_fractured_wall.h"


#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_data.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/debris_bursts.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_trace.h"
#include "game/obstacles/particles_pool_object.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

namespace game {


// Full and half walls share a sound. Other types give an empty key, which PlaySounds takes as
// silence.
std::string_view FracturedWallSound(ObstacleType type) {
  switch (type) {
    case ObstacleType::FracturedWallBrick:
    case ObstacleType::FracturedWallBrickHalf: return "PM_WallBrick";
    case ObstacleType::FracturedWallGlass:
    case ObstacleType::FracturedWallGlassHalf: return "PM_WallGlass";
    case ObstacleType::FracturedWallStone:
    case ObstacleType::FracturedWallStoneHalf: return "PM_WallStone";
    case ObstacleType::FracturedWallFence: return "PM_WallFence";
    case ObstacleType::FracturedWallMoney:
    case ObstacleType::FracturedWallMoneyHalf: return "PM_WallMoney";
    case ObstacleType::FracturedWallGold:
    case ObstacleType::FracturedWallGoldHalf: return "PM_WallGold";
    default: return {};
  }
}

// Money and gold walls have a sound but no mission, so they fall through to None.
MissionType FracturedWallMission(ObstacleType type) {
  switch (type) {
    case ObstacleType::FracturedWallBrick:
    case ObstacleType::FracturedWallBrickHalf: return MissionType::BreakWallBrick;
    case ObstacleType::FracturedWallGlass:
    case ObstacleType::FracturedWallGlassHalf: return MissionType::BreakWallGlass;
    case ObstacleType::FracturedWallStone:
    case ObstacleType::FracturedWallStoneHalf: return MissionType::BreakWallStone;
    case ObstacleType::FracturedWallFence: return MissionType::BreakWallWood;
    default: return MissionType::None;
  }
}

// Exactly one of the two models is switched on after a change. The early return spares the scene
// objects when nothing changes, which lets both hit paths call this without asking whether the
// hero's approach already did it.
void ObstacleFracturedWall::SetIsWallActivated(bool value) {
  if (value == isWallActivated) return;
  isWallActivated = value;
  if (bricksRoot) bricksRoot->SetActive(value);
  if (fullWallRoot) fullWallRoot->SetActive(!value);
}

void ObstacleFracturedWall::OnCreateObstacle() {
  SetIsWallActivated(false);
  // Its burst is made while the road is laid; a smash in play then replays a kept copy.
  if (_fxLink.Valid()) ParticlesPoolObject::Warm(_fxLink, 1);
}

// Does the swap ahead of the hit, once the hero is closer than kActivateDistance. Walls with
// interactOnHit are left whole until the hit itself activates them.
void ObstacleFracturedWall::Update() {
  if (interactOnHit || isWallActivated) return;
  RunContext* run = RunContext::Current();
  PlayerController* hero = run ? run->player : nullptr;
  if (!hero || !hero->CurrentCharacter()) return;
  if (glm::distance(hero->PlayerPos(), transform()->Position()) < kActivateDistance) SetIsWallActivated(true);
}

// Passes over bricks already marked as dropped, so it belongs after Smash: the blown bricks fly
// and the others simply come loose.
void ObstacleFracturedWall::DropOtherBricks() {
  for (const auto& ref : _allBricks)
    if (Brick* b = ref.Get(); b && !b->IsDroped()) b->Release();
}

void ObstacleFracturedWall::PlaceFx(glm::vec3 p) {
  if (!_fxLink.Valid()) return;
  if (engine::GameObject* fx = ParticlesPoolObject::Spawn(_fxLink, gameObject()->Parent())) fx->GetTransform().SetPosition(p);
}

void ObstacleFracturedWall::Smash(const BrickBurst& burst) {
  // The bodies fly exactly as they always did (a thrown enemy may meet them on its way); what the
  // player sees of them is drawn by the debris pool instead.
  std::vector<Brick*>& blown = BurstBricksHit();
  // A shared buffer, emptied so that CrumbleBricks is not handed bricks from an earlier burst.
  blown.clear();
  BurstBricks(burst, &blown);
  DebrisPool* pool = CurrentDebris();
  // Without a pool the bodies have still been blown out; just the drawn debris is left out.
  if (!pool) return;
  const engine::Transform* t = transform();
  const WallFace face{t->Position(), t->Right(), t->Up(), t->Forward(), faceWidth, faceHeight};
  // A positive shard count selects the glass look. The panes' renderers are hidden, but their
  // objects stay active and their bodies keep moving.
  if (shardCount > 0) {
    // Glass does not come apart in panes: every pane goes, and shards fly in their place.
    for (const auto& ref : _allBricks)
      if (Brick* b = ref.Get())
        if (auto* r = b->gameObject()->GetComponent<engine::MeshRenderer>()) r->visible = false;
    TraceDebris(Name(type), "shards", ShatterGlass(*pool, face, burst.from, shardCount, shardTint));
    return;
  }
  const int thrown = CrumbleBricks(*pool, _allBricks, blown, face, burst.from);
  TraceDebris(Name(type), "bricks", thrown);
}

void ObstacleFracturedWall::PlaySounds() {
  RunContext* run = RunContext::Current();
  if (auto key = FracturedWallSound(type); !key.empty() && run && run->sound) run->sound->PlaySound(key, true, false);
}

// The wall's own mission also decides whether a body hit counts. A brick wall broken by an enemy
// raises BreakWallWithEnemy instead of BreakWallBrick, while a gold wall raises neither.
void ObstacleFracturedWall::UpdateMissionValues(bool withEnemyBody) {
  const MissionType heroMission = FracturedWallMission(type);
  if (heroMission == MissionType::None) return;
  RunContext* run = RunContext::Current();
  if (!run || !run->missions) return;
  run->missions->IncreaseMissionValue(withEnemyBody ? MissionType::BreakWallWithEnemy : heroMission, 1);
}

// The flag is set before the power check, so a failed hit uses up the wall too. The bricks are
// switched on before the check as well: on failure they stay in place, unburst, and neither power
// nor rage changes.
void ObstacleFracturedWall::InteractWithObstacle() {
  if (interacted) return;
  interacted = true;
  SetIsWallActivated(true);
  const PowerAddData& amounts = CurrentPowerAddData();
  const float cost = amounts.hitWallPower;
  RunContext* run = RunContext::Current();
  LevelData* level = run ? run->Level() : nullptr;
  PlayerController* hero = run ? run->player : nullptr;
  if (run && run->camera) run->camera->Shake(0.25f, Name(type));
  const float power = level ? level->CurrentPower : 0.f;
  if (hero) hero->PlayAnimationState(AnimatorState::AttackRH3);
  if (run) VibroController::PlayVibro(engine::HapticPattern::SoftImpact);
  if (!PassesPowerCheck(power, cost, hero && hero->IsRageActive())) {
    if (run && run->sound) run->sound->PlaySound("PM_Punch", true, false);
    TraceObstacle(type, "fail", FailState::NoPower);
    FailLevel(FailState::NoPower, false, true);
    return;
  }
  TraceObstacle(type, "burst");
  PlaySounds();
  UpdateMissionValues(false);
  // The burst starts 4 units along the wall's forward axis from the hero's interact point; with no
  // hero the world origin stands in for that point.
  const glm::vec3 p = (hero ? hero->InteractPosition() : glm::vec3(0.f)) + 4.f * transform()->Forward();
  Smash({.centre = p, .from = p, .forward = hero ? hero->PlayerForward() : glm::vec3(0.f, 0.f, 1.f)});
  if (hero) hero->ShowPerfectText(PerfectTextType::WallHit);
  DropOtherBricks();
  PlaceFx(p);
  // Added after the check, which therefore used the power the hero had on arrival.
  if (level) {
    AddPowerTraced(*level, cost);
    AddRageTraced(*level, amounts.rageWall);
  }
}

// No power check, and nothing is added to the hero's power or rage.
void ObstacleFracturedWall::InteractWithEnemyBody(const glm::vec3& pos, float /*maxVelocity*/) {
  if (interacted) return;
  interacted = true;
  SetIsWallActivated(true);
  if (RunContext::Current()) VibroController::PlayVibro(engine::HapticPattern::SoftImpact);
  // The centre sits one unit above the contact point while the origin stays on it: a hit at (2, 0,
  // 30) bursts around (2, 1, 30).
  Smash({.centre = pos + glm::vec3(0.f, 1.f, 0.f), .from = pos});
  DropOtherBricks();
  PlaceFx(pos);
  PlaySounds();
  UpdateMissionValues(true);
  TraceObstacle(type, "burst_by_body");
}

}  // namespace game
