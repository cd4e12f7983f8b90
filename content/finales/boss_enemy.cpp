#include "content/finales/boss_enemy.h"

#include <vector>

#include "content/characters/humanoid_rig.h"
#include "engine/animation/animation_clip.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "game/character/player_body_scaler.h"
#include "game/character/ragdoll_helper.h"
#include "game/level/finale_camera_target.h"
#include "game/obstacles/enemies/obstacle_enemy_boss.h"

namespace content {
namespace {

// Muscles swell outward, as the hero's do, but less wide: at the boss's size the hero's full swell
// would bury the arms in the chest.
void AddMuscleShape(engine::MeshRenderer& r) {
  const engine::Mesh* mesh = r.GetMesh().get();
  if (!mesh) return;
  std::vector<glm::vec3> deltas;
  deltas.reserve(mesh->vertices.size());
  for (const auto& v : mesh->vertices) deltas.push_back(v.position * glm::vec3(0.25f, 0.06f, 0.35f));
  r.AddBlendShape("Muscle", std::move(deltas));
}

// Stance values, so the recoil starts and settles where the battle stance holds the body.
constexpr glm::vec3 kArmL{-50.f, 0.f, -20.f}, kArmR{-50.f, 0.f, 20.f}, kForearm{-100.f, 0.f, 0.f};
constexpr glm::vec3 kLegL{-20.f, 0.f, -10.f}, kLegR{10.f, 0.f, 10.f};

engine::ClipPtr Recoil(const char* name, float side) {
  engine::AnimationClip c;
  c.name = name;
  c.length = 0.5f;
  auto keys = [&c](std::string_view bone, std::initializer_list<std::pair<float, glm::vec3>> ks) {
    auto& track = c.Track(bone);
    for (const auto& [t, e] : ks) track.rotation.AddKey(t, engine::QuatFromEuler(e));
  };
  // Snapped back and turned away from the fist, arms thrown out, then back on guard.
  keys(bones::kChest, {{0.f, {0.f, 0.f, 0.f}}, {0.08f, {-16.f, 14.f * side, 0.f}}, {0.5f, {0.f, 0.f, 0.f}}});
  keys(bones::kHead, {{0.f, {0.f, 0.f, 0.f}}, {0.07f, {-28.f, 24.f * side, 8.f * side}}, {0.5f, {0.f, 0.f, 0.f}}});
  keys(bones::kUpperArmL, {{0.f, kArmL}, {0.1f, {-20.f, 0.f, -60.f}}, {0.5f, kArmL}});
  keys(bones::kUpperArmR, {{0.f, kArmR}, {0.1f, {-20.f, 0.f, 60.f}}, {0.5f, kArmR}});
  keys(bones::kLowerArmL, {{0.f, kForearm}, {0.1f, {-40.f, 0.f, 0.f}}, {0.5f, kForearm}});
  keys(bones::kLowerArmR, {{0.f, kForearm}, {0.1f, {-40.f, 0.f, 0.f}}, {0.5f, kForearm}});
  keys(bones::kUpperLegL, {{0.f, kLegL}, {0.5f, kLegL}});
  keys(bones::kUpperLegR, {{0.f, kLegR}, {0.5f, kLegR}});
  return engine::AnimationClips::Add(std::move(c));
}

}  // namespace

std::vector<engine::ClipPtr> BossHitClips() {
  static const std::vector<engine::ClipPtr> clips = {Recoil("BossHitL", -1.f), Recoil("BossHitR", 1.f)};
  return clips;
}

game::ObstacleBase* BuildBossEnemy(engine::GameObject& root, const EnemyLook& look) {
  auto* boss = root.AddComponent<game::ObstacleEnemyBoss>();
  boss->type = game::ObstacleType::EnemyBoss;
  // The scale comes from scaleRoot alone, so the look's own size stays out of it.
  EnemyLook plain = look;
  plain.scale = 1.f;
  const EnemyBody body = BuildEnemyBody(root, boss, plain, false);
  boss->animator = body.animator;
  boss->_actionMask = body.actionMask;
  boss->scaleRoot = body.moveRoot;
  if (engine::GameObject* hips = body.body->Find(bones::kHips)) hips->AddComponent<game::FinaleCameraTarget>()->centre = {};
  for (const BodyPart& part : HumanoidBodyParts()) {
    if (!part.muscle) continue;
    engine::GameObject* bone = body.body->Find(part.bone);
    engine::GameObject* meshObj = bone ? bone->Find("Mesh") : nullptr;
    auto* r = meshObj ? meshObj->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!r) continue;
    AddMuscleShape(*r);
    boss->_blendRenderers.push_back(r);
    auto* scaler = meshObj->AddComponent<game::PlayerBodyScaler>();
    scaler->finishScales = glm::vec3(1.12f, 1.04f, 1.12f);
    boss->bodyScalers.push_back(scaler);
    meshObj->GetTransform().SetLocalScale(scaler->finishScales);
    r->SetBlendShapeWeight(0, 100.f);
  }
  boss->ragdolls = root.GetComponentsInChildren<game::RagdollHelper>(true);
  // At full size before the copy wakes: the ragdoll's joints take their frames from the pose
  // they are first built in.
  body.moveRoot->GetTransform().SetLocalScale(glm::vec3(boss->scaleMax));
  return boss;
}

}  // namespace content
