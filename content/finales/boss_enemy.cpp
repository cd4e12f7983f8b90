#include "content/finales/boss_enemy.h"

#include <vector>

#include "content/characters/humanoid_rig.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "game/character/player_body_scaler.h"
#include "game/character/ragdoll_helper.h"
#include "game/obstacles/enemies/obstacle_enemy_boss.h"

namespace content {
namespace {

// Muscles swell outward, as the hero's do: wider and deeper, a little taller.
void AddMuscleShape(engine::MeshRenderer& r) {
  const engine::Mesh* mesh = r.GetMesh().get();
  if (!mesh) return;
  std::vector<glm::vec3> deltas;
  deltas.reserve(mesh->vertices.size());
  for (const auto& v : mesh->vertices) deltas.push_back(v.position * glm::vec3(0.45f, 0.08f, 0.45f));
  r.AddBlendShape("Muscle", std::move(deltas));
}

}  // namespace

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
