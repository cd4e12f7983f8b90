/*
 * These helpers let enemies animate, go limp, test whether they are on screen and report
 * themselves without each looking up the run. Animation and kill calls go through
 * RunContext::Current() each time and fall back to an empty table, 0 or no count when the run, its
 * player or its level is absent, so callers need no checks. A defeat typically takes the bone list
 * from EnemyBodyCache, hands it to ThrowRagdolls, and can then read the bodies' speed with
 * MaxBoneVelocity.
 */
#include "game/obstacles/enemies/enemy_common.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/trace.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/player_controller.h"
#include "game/character/ragdoll_helper.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"

namespace game {

namespace {

LevelData* CurrentLevel() {
  RunContext* run = RunContext::Current();
  return run ? run->Level() : nullptr;
}

// Tests a sphere against the six planes of the view volume. glm stores columns, so the matrix is
// transposed first to make m[0] to m[3] its rows; each plane is the last row plus or minus
// another.
bool Sees(const glm::mat4& viewProjection, const glm::vec3& centre, float radius) {
  const glm::mat4 m = glm::transpose(viewProjection);
  const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (const glm::vec4& p : planes) {
    const float len = glm::length(glm::vec3(p));
    // Skips a degenerate plane, which would otherwise divide by zero below.
    if (len <= 0.f) continue;
    // Dividing by len turns the result into world units, comparable with radius. With radius 2, a
    // centre 1.5 outside a plane gives -1.5 and stays; one 2.5 outside is rejected. A sphere just
    // past a corner can still pass, so the test errs towards seen.
    if ((glm::dot(glm::vec3(p), centre) + p.w) / len < -radius) return false;
  }
  return true;
}

}  // namespace

float EnemyWorld::PowerProgress() {
  const LevelData* level = CurrentLevel();
  return level ? level->PowerProgress() : 0.f;
}

void EnemyWorld::AddKills(int count) {
  LevelData* level = CurrentLevel();
  if (level) level->AddKills(count);
  // The kills are already counted by now, so tracing changes only the report, and "total" is read
  // after the addition.
  if (!engine::Trace::Enabled()) return;
  nlohmann::json f = {{"added", count}};
  if (level) f["total"] = level->EnemyKills;
  engine::Trace::Emit("kills", std::move(f));
}

const std::vector<StateAndClip>& EnemyWorld::EnemiesStates() {
  // Static because the function returns a reference, which must outlive the call.
  static const std::vector<StateAndClip> kNone;
  RunContext* run = RunContext::Current();
  return run && run->player ? run->player->EnemiesStates() : kNone;
}

void EnemyWorld::PlayAnimationState(engine::AnimationPlayer* player, AnimatorState state,
                                    std::function<void()> endAction) {
  if (!player) return;
  PlayStateAndClip(*player, EnemiesStates(), state, {}, std::move(endAction));
}

void EnemyWorld::PrepareAnimationStates(engine::AnimationPlayer* player) {
  if (!player) return;
  PrepareStates(*player, EnemiesStates(), {});
}

void EnemyWorld::ThrowRagdolls(const std::vector<RagdollHelper*>& bones, const glm::vec3& impulse) {
  for (RagdollHelper* bone : bones) {
    if (!bone) continue;
    bone->SetLimp(true);
    engine::Rigidbody* body = bone->CachedBody();
    if (!body) continue;
    // Clears the speed the bone had, so the throw doesn't depend on how it was moving before.
    body->SetVelocity(glm::vec3(0.f));
    body->AddForce(impulse, engine::ForceMode::Impulse);
  }
}

// The maxima are picked in world axes and only then turned into self's axes, so the result can mix
// bones. Velocities (0, 0, -8) and (0, 2, 5) give (0, 2, -8) before the turn.
glm::vec3 EnemyWorld::MaxBoneVelocity(const std::vector<RagdollHelper*>& bones, const engine::Transform& self) {
  // Largest magnitude per axis: a body thrown backwards is as fast as one thrown forwards.
  glm::vec3 v(0.f);
  for (RagdollHelper* bone : bones) {
    engine::Rigidbody* body = bone ? bone->CachedBody() : nullptr;
    if (!body) continue;
    const glm::vec3 b = body->Velocity();
    for (int i = 0; i < 3; ++i)
      if (std::abs(b[i]) > std::abs(v[i])) v[i] = b[i];
  }
  return glm::inverse(self.Rotation()) * v;
}

bool EnemyWorld::AnyRendererSeen(const std::vector<engine::MeshRenderer*>& renderers) {
  for (engine::MeshRenderer* r : renderers) {
    if (!r || !r->visible || !r->IsActiveAndEnabled()) continue;
    const engine::Mesh* mesh = r->GetMesh().get();
    if (!mesh) continue;
    const glm::mat4& model = r->transform()->LocalToWorld();
    const engine::Bounds& b = mesh->CachedBounds();
    const glm::vec3 centre = glm::vec3(model * glm::vec4(b.Center(), 1.f));
    // The longest column is the largest axis scale, so the sphere still covers a mesh stretched
    // unevenly: scales 1, 1, 3 multiply the radius by 3.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const float radius = glm::length(b.Extents()) * scale;
    // The mask keeps the shift within 32 bits.
    const unsigned layerBit = 1u << static_cast<unsigned>(r->gameObject()->Layer() & 31);
    for (engine::Camera* cam : engine::Camera::All()) {
      if (!cam || !cam->IsActiveAndEnabled() || (cam->cullingMask & layerBit) == 0) continue;
      if (Sees(cam->ViewProjection(), centre, radius)) return true;
    }
  }
  return false;
}

void EnemyWorld::FaceOncomingHero(engine::Transform& enemy) {
  enemy.SetLocalRotation(engine::QuatFromEuler({0.f, 180.f, 0.f}));
}

void EnemyWorld::TraceEnemy(ObstacleType type, std::string_view outcome, std::string_view by) {
  if (!engine::Trace::Enabled()) return;
  nlohmann::json f = {{"type", Name(type)}, {"outcome", outcome}};
  if (!by.empty()) f["by"] = by;
  engine::Trace::Emit("enemy", std::move(f));
}

const std::vector<RagdollHelper*>& EnemyBodyCache::RagDolls(engine::GameObject& owner) {
  // A flag, not an empty list, marks the search as done, so an enemy without bones isn't searched
  // again. Bones added later are not picked up, and later calls ignore owner.
  if (!ragdollsFound_) {
    ragdollsFound_ = true;
    ragdolls_ = owner.GetComponentsInChildren<RagdollHelper>(true);
  }
  return ragdolls_;
}

const std::vector<engine::MeshRenderer*>& EnemyBodyCache::Renderers(engine::GameObject& owner) {
  if (!renderersFound_) {
    renderersFound_ = true;
    renderers_ = owner.GetComponentsInChildren<engine::MeshRenderer>(true);
  }
  return renderers_;
}

}  // namespace game
