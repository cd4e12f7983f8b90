/*
 * Assembles a playable hero as a tree of objects, wires its components to one another, and offers
 * the heroes as prefabs. MakeHeroTemplate wraps a HeroLook into a prefab whose builder is
 * BuildHero; HeroCatalog keeps one such prefab for each look, and the lookup by name and the
 * player controller both draw on it. The looks, the prefabs and the dust puff are function
 * statics, made at first use and kept for the rest of the run, so pointers to them stay valid.
 */
#include "content/characters/hero_template.h"

#include <deque>
#include <memory>

#include "content/characters/hero_body.h"
#include "content/characters/hero_looks.h"
#include "content/characters/humanoid_ragdoll.h"
#include "content/characters/humanoid_rig.h"
#include "engine/animation/animation_player.h"
#include "engine/animation/ik.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/track/track_follower.h"
#include "game/character/animation_event_trigger.h"
#include "game/character/character_outfit.h"
#include "game/character/hero_script.h"
#include "game/character/muscle_ik_puppet.h"
#include "game/character/player_body_scaler.h"
#include "game/character/players_character.h"
#include "game/character/ragdoll_helper.h"
#include "game/character/trigger_listeners.h"
#include "game/character/visual_punch.h"
#include "game/finales/wrestling_grip.h"

namespace content {
namespace {

using game::AnimationEventTrigger;
using game::CharacterOutfit;
using game::MuscleIKPuppet;
using game::PlayerBodyScaler;
using game::PlayersCharacter;
using game::PlayersHat;
using game::TriggerListenerPlayer;
using game::VisualPunch;
using engine::GameObject;
using engine::MeshPtr;
namespace meshes = engine::meshes;

void BuildHero(GameObject& root, const HeroLook& look) {
  auto* hero = root.AddComponent<PlayersCharacter>();
  hero->worldRunner = root.AddComponent<engine::TrackFollower>();
  hero->useHeels = look.useHeels;

  GameObject* scaleRoot = GameObject::Create(hero_paths::kScaleRoot, &root);
  // Looked up once and kept for later heroes. A negative result means no such layer, and the
  // object then stays on the layer it was created with.
  static const int playerLayer = engine::Layers::NameToLayer("Player");
  if (playerLayer >= 0) scaleRoot->SetLayer(playerLayer);
  hero->scaleRoot = scaleRoot;
  // Kinematic and without gravity, so forces do not move it. With height 2 and its centre at y = 1
  // the capsule spans 0 to 2 and stands on the root's origin.
  auto* capsuleBody = scaleRoot->AddComponent<engine::Rigidbody>();
  capsuleBody->SetIsKinematic(true);
  capsuleBody->SetUseGravity(false);
  capsuleBody->SetFreezeRotation(true);
  hero->capsuleBody = capsuleBody;
  auto* capsule = scaleRoot->AddComponent<engine::CapsuleCollider>(0.5f, 2.f);
  capsule->SetCenter({0.f, 1.f, 0.f});
  capsule->SetIsTrigger(true);
  hero->mainCollider = capsule;
  scaleRoot->AddComponent<TriggerListenerPlayer>();

  GameObject* rotateRoot = GameObject::Create("RotateRoot", scaleRoot);
  hero->rotateRoot = rotateRoot;

  GameObject* body = GameObject::Create("Body", rotateRoot);
  // The rig comes before everything that needs bones: the action mask, the muscle bones, the
  // skins, the sockets and the IK chain all work on what is under body.
  BuildHumanoidRig(*body);
  hero->animator = body->AddComponent<engine::AnimationPlayer>();
  hero->_actionMask = HumanoidActionMask(*body);

  // One skinned body per head: as worn bare and as worn under a hat; the outfit shows one.
  for (const MuscleBone& m : AddHeroMuscleBones(*body, look)) {
    auto* scaler = m.bone->AddComponent<PlayerBodyScaler>();
    scaler->startScales = m.startScales;
    scaler->finishScales = m.finishScales;
  }
  // The muscle bones already exist here, so the skins can bind to them; made later, their pieces
  // would ride the parent bones instead.
  GameObject* skin = GameObject::Create(hero_paths::kSkinName, body);
  auto* bare = AddHeroSkinRenderer(*skin, *body, hero_paths::kBareName, SharedHeroSkin(*body, look, false));
  auto* hatted = AddHeroSkinRenderer(*skin, *body, hero_paths::kHattedName, SharedHeroSkin(*body, look, true));
  for (engine::SkinnedMeshRenderer* r : {bare, hatted})
    if (r) hero->_blendRenderers.push_back(r);
  // The hero starts bare, with the hatted body hidden. Either renderer can be null after a failed
  // bind, hence the checks here and at the outfit below.
  if (hatted) hatted->gameObject()->SetActive(false);

  GameObject* hatSocket = body->Find(bones::kHeadSocket);
  GameObject* hat = GameObject::Create("Hat", hatSocket);
  hat->AddComponent<PlayersHat>();
  hat->AddComponent<engine::MeshRenderer>(nullptr, engine::DefaultMaterial());
  auto* outfit = body->AddComponent<CharacterOutfit>();
  outfit->disableWithHat = bare ? bare->gameObject() : nullptr;
  outfit->hairFix = hatted ? hatted->gameObject() : nullptr;

  auto* punch = body->AddComponent<VisualPunch>();
  punch->visual = skin;
  // The hat hangs from the head socket, outside the skin object, so the punch has to be told about
  // it separately.
  punch->riders.emplace_back(hat);
  hero->bodyPunch = punch;

  auto* feet = body->AddComponent<AnimationEventTrigger>();
  feet->_dustFx = &HeroDustPrefab();
  feet->leftSocket = body->Find(bones::kFootSocketL);
  feet->rightSocket = body->Find(bones::kFootSocketR);
  feet->isPlayer = true;

  hero->toolSocket = body->Find(bones::kHandSocketR);

  // The hands at the wrestling table follow targets that a second player animates.
  GameObject* constraints = GameObject::Create("Constraints", rotateRoot);
  hero->constraintsAnimator = constraints->AddComponent<engine::AnimationPlayer>();
  GameObject* handTarget = GameObject::Create("HandTargetR", constraints);
  handTarget->GetTransform().SetLocalPosition({0.3f, 1.35f, 0.5f});
  GameObject* lookTarget = GameObject::Create("LookTarget", constraints);
  lookTarget->GetTransform().SetLocalPosition({0.f, 1.6f, 2.f});
  auto* ik = handTarget->AddComponent<engine::IKTarget>();
  // The chain runs from upper arm to hand. The grip and the puppet below both hold this same
  // target, so what one changes on it the other sees.
  ik->upper = body->Find(bones::kUpperArmR);
  ik->mid = body->Find(bones::kLowerArmR);
  ik->tip = body->Find(bones::kHandR);
  auto* look_ = lookTarget->AddComponent<engine::LookAtTarget>();
  look_->bone = body->Find(bones::kHead);
  // Ahead of the puppet: at the table the hand goes to the shared grip before the arm reaches.
  auto* grip = body->AddComponent<game::WrestlingGrip>();
  grip->hand = ik;
  grip->leanBone = body->Find(bones::kSpine);
  auto* puppet = body->AddComponent<MuscleIKPuppet>();
  puppet->animator = hero->animator;
  puppet->lookTarget = look_;
  puppet->targets.push_back(ik);
  hero->puppet = puppet;

  BuildHumanoidRagdoll(*body, false);

  GameObject* progressRoot = GameObject::Create(hero_paths::kProgressRoot, &root);
  progressRoot->GetTransform().SetLocalPosition({0.f, 5.f, 0.f});
  hero->progressRoot = progressRoot;

  GameObject* trail = GameObject::Create(hero_paths::kTrailRoot, &root);
  trail->GetTransform().SetLocalPosition({0.f, 1.5f, -0.5f});
  auto* trailFx = trail->AddComponent<engine::ParticleSystem>();
  // At 40 a second, each living at most 0.4 s, about 16 particles are alive at once. World space
  // leaves them behind as the hero runs on. The object starts inactive and is reached through
  // trailRoot.
  trailFx->rateOverTime = 40.f;
  trailFx->simulationSpace = engine::SimulationSpace::World;
  trailFx->startSpeed = {0.f, 0.2f};
  trailFx->startLifetime = {0.25f, 0.4f};
  trailFx->startColorMin = glm::vec4(1.f, 0.95f, 0.7f, 0.7f);
  trailFx->startColorMax = glm::vec4(1.f, 0.8f, 0.4f, 0.7f);
  trail->SetActive(false);
  hero->trailRoot = trail;

  GameObject* rage = GameObject::Create(hero_paths::kRageFxRoot, &root);
  rage->GetTransform().SetLocalPosition({0.f, 1.f, 0.f});
  auto* rageFx = rage->AddComponent<engine::ParticleSystem>();
  rageFx->rateOverTime = 60.f;
  rageFx->shape = engine::EmitShape::Sphere;
  rageFx->shapeRadius = 1.2f;
  rageFx->startSpeed = {0.5f, 1.5f};
  rageFx->startLifetime = {0.3f, 0.6f};
  rageFx->startColorMin = glm::vec4(0.3f, 0.9f, 1.f, 0.9f);
  rageFx->startColorMax = glm::vec4(0.65f, 0.35f, 1.f, 0.9f);
  rage->SetActive(false);
  hero->rageFxRoot = rage;
}

}  // namespace

engine::Prefab MakeHeroTemplate(const HeroLook& look) {
  // look is captured by value, since the prefab can outlive the caller's reference.
  return engine::Prefab(look.playerChar, [look](GameObject& root) { BuildHero(root, look); });
}

const std::vector<HeroLook>& HeroLooks() {
  static const std::vector<HeroLook> looks = [] {
    return MakeHeroLooks();
  }();
  return looks;
}

std::vector<game::PlayerController::HeroTemplate> HeroCatalog() {
  // Built once; the controller keeps pointers to them.
  static const std::deque<engine::Prefab> prefabs = [] {
    // push_back on a deque leaves earlier elements where they are, so no prefab is moved or copied
    // while the rest are added.
    std::deque<engine::Prefab> d;
    for (const auto& look : HeroLooks()) d.push_back(MakeHeroTemplate(look));
    return d;
  }();
  std::vector<game::PlayerController::HeroTemplate> out;
  // Both lists were filled in the same order, so index i names the same hero in each.
  for (std::size_t i = 0; i < prefabs.size(); ++i) out.push_back({HeroLooks()[i].playerChar, &prefabs[i]});
  return out;
}

// Searches a fresh copy of the catalog, but the pointer returned leads to the static prefab and so
// outlives that copy. An unknown name gives null.
const engine::Prefab* HeroTemplateOf(std::string_view playerChar) {
  for (const auto& h : HeroCatalog())
    if (h.playerChar == playerChar) return h.prefab;
  return nullptr;
}

game::PlayerController* BuildPlayerController(GameObject& parent) {
  game::RegisterHeroScriptCommands();
  auto* pc = GameObject::Create("PlayerController", &parent)->AddComponent<game::PlayerController>();
  // Each controller gets its own list, whose entries point at the same shared prefabs.
  pc->_heroes = HeroCatalog();
  FillHeroAnimationTables(*pc);
  return pc;
}

const engine::Prefab& HeroDustPrefab() {
  // One puff, which waits to be played: the burst of 6 plus 30 a second over 0.3 s makes about 15
  // particles. The slightly negative gravity lets them drift upward.
  static const engine::Prefab prefab("Dust", [](GameObject& root) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->looping = false;
    ps->playOnAwake = false;
    ps->duration = 0.3f;
    ps->rateOverTime = 30.f;
    ps->shape = engine::EmitShape::Sphere;
    ps->shapeRadius = 0.1f;
    ps->bursts.push_back({0.f, 6});
    ps->startLifetime = {0.35f, 0.6f};
    ps->startSpeed = {0.8f, 1.6f};
    ps->startSize = {0.2f, 0.35f};
    ps->startColorMin = glm::vec4(0.85f, 0.8f, 0.72f, 0.8f);
    ps->startColorMax = glm::vec4(0.95f, 0.92f, 0.85f, 0.9f);
    ps->gravityModifier = -0.05f;
    // The puff rides on the foot's effect object but stays where it was kicked up.
    ps->simulationSpace = engine::SimulationSpace::World;
  });
  return prefab;
}

}  // namespace content
