#include "content/finales/wrestling_opponent.h"

#include <vector>

#include "content/characters/humanoid_rig.h"
#include "content/finales/wrestling_arena.h"
#include "engine/animation/ik.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "game/character/muscle_ik_puppet.h"
#include "game/character/player_body_scaler.h"
#include "game/finales/wrestling_grip.h"
#include "game/sdk/trevik.h"
#include "game/obstacles/enemies/obstacle_enemy_armwrestler.h"

namespace content {

namespace {

using engine::GameObject;

// Swells outward, as the hero's muscles do; the opponent's meshes are shared, the shape is not.
void AddMuscle(game::ObstacleEnemyArmwrestler& e, GameObject& part) {
  auto* r = part.GetComponent<engine::MeshRenderer>();
  if (!r || !r->GetMesh()) return;
  std::vector<glm::vec3> deltas;
  deltas.reserve(r->GetMesh()->vertices.size());
  for (const auto& v : r->GetMesh()->vertices) deltas.push_back(v.position * glm::vec3(0.5f, 0.1f, 0.5f));
  r->AddBlendShape("Muscle", std::move(deltas));
  e._blendRenderers.push_back(r);
  auto* scaler = part.AddComponent<game::PlayerBodyScaler>();
  scaler->finishScales = glm::vec3(1.15f, 1.05f, 1.15f);
}

void BuildArmRig(game::ObstacleEnemyArmwrestler& e, GameObject& body) {
  GameObject* constraints = GameObject::Create("Constraints", &body);
  // The hand clips are made for the hero; turned to face him, his hand lands on the hero's side.
  constraints->GetTransform().SetLocalPosition({-0.6f, 0.f, 0.f});
  e.ikAnimator = constraints->AddComponent<engine::AnimationPlayer>();
  GameObject* hand = GameObject::Create("HandTargetR", constraints);
  hand->GetTransform().SetLocalPosition({0.3f, 1.35f, 0.5f});
  GameObject* look = GameObject::Create("LookTarget", constraints);
  look->GetTransform().SetLocalPosition({0.f, 1.6f, 2.f});
  auto* ik = hand->AddComponent<engine::IKTarget>();
  ik->upper = body.Find(bones::kUpperArmR);
  ik->mid = body.Find(bones::kLowerArmR);
  ik->tip = body.Find(bones::kHandR);
  auto* lookAt = look->AddComponent<engine::LookAtTarget>();
  lookAt->bone = body.Find(bones::kHead);
  // Ahead of the puppet: the hand goes to the grip the table holds before the arm reaches for it.
  auto* grip = body.AddComponent<game::WrestlingGrip>();
  grip->hand = ik;
  grip->leanBone = body.Find(bones::kSpine);
  auto* puppet = body.AddComponent<game::MuscleIKPuppet>();
  puppet->lookTarget = lookAt;
  puppet->targets.push_back(ik);
  e.puppet = puppet;
}

}  // namespace

game::ObstacleEnemyArmwrestler* BuildArmwrestler(GameObject& root, const EnemyLook& look) {
  auto* e = root.AddComponent<game::ObstacleEnemyArmwrestler>();
  e->type = game::ObstacleType::EnemyArmwrestler;
  // He is met at the table, never on the road: no trigger for the hero.
  const EnemyBody b = BuildEnemyBody(root, e, look, false);
  e->animator = b.animator;
  e->_actionMask = b.actionMask;
  e->scaleRoot = b.moveRoot;
  // Bigger than the hero at every power: his look's own size times scaleRoot is the hero's size
  // at the table times kArmwrestlerOverHero.
  const game::TrevikGameConfig& cfg = game::Trevik::gameConfig();
  const float own = look.scale > 0.f ? look.scale : 1.f;
  e->scaleMin = kArmwrestlerOverHero * cfg.playerScaleMin / own;
  e->scaleMax = kArmwrestlerOverHero * cfg.playerScaleMax / own;
  for (const BodyPart& part : HumanoidBodyParts()) {
    if (!part.muscle) continue;
    if (GameObject* bone = b.body->Find(part.bone))
      if (GameObject* mesh = bone->Find("Mesh")) AddMuscle(*e, *mesh);
  }
  BuildArmRig(*e, *b.body);
  if (e->puppet) e->puppet->animator = b.animator;
  return e;
}

}  // namespace content
