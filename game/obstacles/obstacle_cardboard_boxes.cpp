/*
 * Holds a stack of boxes or barrels still until it is needed, then scatters it. OnCreateObstacle
 * collects the bodies into gravityLock and freezes them; Update releases them as the hero comes
 * near, and a hit releases them at once. A hit by the hero also throws the boxes as debris, grants
 * power and rage and counts for missions, while a hit by a flying body only releases them with a
 * sound. The interacted flag is common to both, so the first hit settles the stack.
 */
#include "game/obstacles/obstacle_cardboard_boxes.h"

#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_data.h"
#include "game/obstacles/debris_bursts.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_trace.h"
#include "game/progression/mission_manager.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

namespace game {

// Gravity and kinematic are switched as opposites: true lets the bodies fall, false pins them.
// Velocity is cleared either way, so a released stack starts from rest.
void ObstacleCardboardBoxes::SetIsBoxesActivated(bool value) {
  if (value == isBoxesActivated) return;
  isBoxesActivated = value;
  for (const auto& ref : gravityLock) {
    engine::Rigidbody* body = ref.Get();
    if (!body) continue;
    body->SetVelocity(glm::vec3(0.f));
    body->SetUseGravity(value);
    body->SetIsKinematic(!value);
  }
}

void ObstacleCardboardBoxes::OnCreateObstacle() {
  for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) {
    // Gravity marks the bodies that belong to the stack; others are left alone for good. This has
    // to run before the freeze below, which turns gravity off on the collected ones.
    if (!body->UseGravity()) continue;
    body->SetVelocity(glm::vec3(0.f));
    gravityLock.emplace_back(body);
  }
  // Relies on isBoxesActivated being true beforehand, since the setter returns on an equal value
  // without touching a body.
  SetIsBoxesActivated(false);
}

void ObstacleCardboardBoxes::Update() {
  if (isBoxesActivated) return;
  RunContext* run = RunContext::Current();
  PlayerController* hero = run ? run->player : nullptr;
  // Waits until the hero has a character, so a position read too early cannot release the stack.
  if (!hero || !hero->CurrentCharacter()) return;
  if (glm::distance(hero->PlayerPos(), transform()->Position()) < kActivateDistance) SetIsBoxesActivated(true);
}

void ObstacleCardboardBoxes::PlaySounds() {
  RunContext* run = RunContext::Current();
  SoundManager* sound = run ? run->sound : nullptr;
  if (!sound) return;
  // Other obstacle types make no sound here, and CheckMissions likewise counts nothing for them.
  if (type == ObstacleType::CardboardBoxes || type == ObstacleType::WoodenBoxes)
    sound->PlaySound("PM_Boxes", true, false);
  else if (type == ObstacleType::Barrels)
    sound->PlaySound("PM_Trash", true, false);
}

void ObstacleCardboardBoxes::CheckMissions() {
  RunContext* run = RunContext::Current();
  MissionManager* missions = run ? run->missions : nullptr;
  if (!missions) return;
  if (type == ObstacleType::CardboardBoxes || type == ObstacleType::WoodenBoxes)
    missions->IncreaseMissionValue(MissionType::KickBoxes, 1);
  else if (type == ObstacleType::Barrels)
    missions->IncreaseMissionValue(MissionType::KickTrash, 1);
}

void ObstacleCardboardBoxes::Smash() {
  DebrisPool* pool = CurrentDebris();
  if (!pool) return;
  const engine::Transform* t = transform();
  const DebrisGround ground = RoadAt(t->Position(), t->Right());
  RunContext* run = RunContext::Current();
  // With no hero the burst starts one unit behind the obstacle along its own Forward.
  const glm::vec3 from = run && run->player ? run->player->PlayerPos() : t->Position() - t->Forward();
  int thrown = 0;
  for (const auto& ref : gravityLock) {
    engine::Rigidbody* body = ref.Get();
    engine::GameObject* box = body ? body->gameObject() : nullptr;
    if (!box || !box->ActiveInHierarchy()) continue;
    // The visible flag doubles as the mark of a box already thrown. Only the renderer is hidden;
    // the body and its object stay in place.
    if (auto* r = box->GetComponent<engine::MeshRenderer>(); r && r->visible) {
      ThrowAsDebris(*pool, *r, ground, {from, 1.3f, 3.f, 5.f, 1.4f});
      r->visible = false;
      ++thrown;
    }
  }
  ChipBurst(*pool, t->Position() + glm::vec3(0.f, 1.f, 0.f), t->Position().y, t->Forward(), hitColor, 10, 5.f);
  // Reports the boxes actually thrown: of five bodies with one inactive and one hidden, it is
  // three.
  TraceDebris(Name(type), "crates", thrown);
}

void ObstacleCardboardBoxes::InteractWithObstacle() {
  if (interacted) return;
  interacted = true;
  // Does nothing if Update has already released the stack; otherwise the hit must free the bodies
  // itself.
  SetIsBoxesActivated(true);
  const PowerAddData& amounts = CurrentPowerAddData();
  TraceObstacle(type, "scatter");
  Smash();
  if (RunContext* run = RunContext::Current()) {
    if (run->camera) run->camera->Shake(0.08f, Name(type));
    if (LevelData* level = run->Level()) {
      AddPowerTraced(*level, amounts.powerHitSmallObstacle);
      AddRageTraced(*level, amounts.rageBox);
    }
    VibroController::PlayVibro(engine::HapticPattern::LightImpact);
  }
  PlaySounds();
  CheckMissions();
}

// Leaves out Smash, so the boxes stay visible and move as physics bodies. It also uses up the
// stack: the hero running into it later earns nothing.
void ObstacleCardboardBoxes::InteractWithEnemyBody(const glm::vec3& /*pos*/, float /*maxVelocity*/) {
  if (interacted) return;
  interacted = true;
  SetIsBoxesActivated(true);
  PlaySounds();
  TraceObstacle(type, "scatter_by_body");
}

}  // namespace game
