/*
 * Checks the templates that `enemyPackType` in the remote config selects, and the furnisher that
 * turns an enemy track slot into a placer. The first two tests load a config naming a pack, ask
 * the manager for a template, instantiate it and inspect the copy; the pack reaches the lookup
 * through the loaded config alone, so the order of those steps matters. The third test leaves the
 * packs aside and hands slots straight to `TrackSlots`.
 */
#include "content/level/track_slot.h"
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/character/trigger_listeners.h"
#include "game/obstacles/enemies/obstacle_enemy_base.h"
#include "game/obstacles/enemies/obstacle_enemy_civilian.h"
#include "game/obstacles/enemies/obstacle_enemy_crab.h"
#include "tests/game/obstacles/enemies/enemy_test_support.h"

namespace game::enemy_testing {
namespace {

constexpr EnemyPackType kPacks[] = {EnemyPackType::Default, EnemyPackType::Alien, EnemyPackType::Impostor};
constexpr ObstacleType kKinds[] = {ObstacleType::EnemyThug, ObstacleType::EnemyThugCrab, ObstacleType::EnemyCivilian,
                                   ObstacleType::EnemyArmwrestler, ObstacleType::EnemyBoss};

class EnemyPacksTest : public EnemyTest {};

// Every template of every pack is a complete person: the kind's class on the root, a body that
// the hero's trigger reaches, a jointed ragdoll, and a thrown-body trigger that starts switched off.
TEST_F(EnemyPacksTest, EveryPackHoldsEveryKindAsACompleteBody) {
  for (EnemyPackType pack : kPacks) {
    // Has to come before `GetObstacleByType`, which is given only the kind; looked up earlier, the
    // template would answer to the pack loaded in the previous round.
    Trevik::LoadRemoteConfigText(nlohmann::json{{"enemyPackType", static_cast<int>(pack)}}.dump());
    for (ObstacleType kind : kKinds) {
      SCOPED_TRACE(std::string(Name(pack)) + " " + std::string(Name(kind)));
      const engine::Prefab* link = manager->GetObstacleByType(kind);
      ASSERT_NE(link, nullptr);
      engine::GameObject* copy = engine::Instantiate(*link, nullptr);
      auto* obstacle = copy->GetComponent<ObstacleBase>();
      ASSERT_NE(obstacle, nullptr);
      EXPECT_EQ(obstacle->CurrentType(), kind);
      EXPECT_FALSE(copy->GetComponentsInChildren<engine::MeshRenderer>().empty());
      EXPECT_NE(copy->Find("MoveRoot/Body")->GetComponent<engine::AnimationPlayer>(), nullptr);

      const auto bones = copy->GetComponentsInChildren<RagdollHelper>(true);
      EXPECT_EQ(bones.size(), 7u);
      int joints = 0;
      for (RagdollHelper* bone : bones) {
        ASSERT_NE(bone->CachedBody(), nullptr);
        EXPECT_TRUE(bone->CachedBody()->IsKinematic()) << "bones follow the animation until thrown";
        if (auto* j = bone->gameObject()->GetComponent<engine::CharacterJoint>()) joints += j->ConnectedBody() ? 1 : 0;
      }
      // Seven bones need six links to hang together as one tree. A joint without a connected body
      // adds nothing to the count, so one limb left loose gives 5.
      EXPECT_EQ(joints, 6);

      engine::GameObject* flying = copy->Find("MoveRoot/Body/Hips/FlyingTrigger");
      ASSERT_NE(flying, nullptr);
      EXPECT_FALSE(flying->ActiveInHierarchy());
      EXPECT_NE(flying->GetComponent<TriggerListenerEnemy>(), nullptr);

      const bool metByHero = kind == ObstacleType::EnemyThug || kind == ObstacleType::EnemyThugCrab;
      engine::GameObject* trigger = copy->Find("MoveRoot/Trigger");
      // Compares two booleans, so it fails both ways: a thug or crab without a trigger, and a
      // civilian, arm wrestler or boss that has one.
      ASSERT_EQ(trigger != nullptr, metByHero);
      if (trigger) {
        EXPECT_EQ(trigger->GetComponent<TriggerListenerObstacle>()->ObstacleLink(), obstacle);
      }
      // Gone at once, without waiting for a frame, so the 15 copies (three packs of five kinds) do
      // not gather in the scene.
      engine::DestroyImmediate(copy);
    }
  }
}

TEST_F(EnemyPacksTest, PacksDifferInLookNotInBehaviour) {
  // The same thug class and tunables in every pack; the meshes differ.
  std::vector<const engine::Mesh*> heads;
  for (EnemyPackType pack : kPacks) {
    SCOPED_TRACE(std::string(Name(pack)));
    Trevik::LoadRemoteConfigText(nlohmann::json{{"enemyPackType", static_cast<int>(pack)}}.dump());
    engine::GameObject* copy = engine::Instantiate(*manager->GetObstacleByType(ObstacleType::EnemyThug), nullptr);
    auto* thug = copy->GetComponent<ObstacleEnemyBase>();
    ASSERT_NE(thug, nullptr);
    EXPECT_EQ(thug->runSpeedMin, 10.f);
    EXPECT_EQ(thug->runSpeedMax, 20.f);
    EXPECT_LT(thug->pushMpMin, thug->pushMpMax);
    // Only the mesh's address is kept, to be compared after the copy is gone and not to be read
    // through.
    heads.push_back(copy->Find("MoveRoot/Body/Hips/Spine/Chest/Neck/Head/Mesh")->GetComponent<engine::MeshRenderer>()->GetMesh().get());
    engine::DestroyImmediate(copy);
  }
  // Indices follow `kPacks`: Default against Alien, then Alien against Impostor.
  EXPECT_NE(heads[0], heads[1]);
  EXPECT_NE(heads[1], heads[2]);
}

TEST_F(EnemyPacksTest, EnemySlotsGetAPlacerOfTheirKindAndOtherKindsAreRefused) {
  content::InstallEnemyFurnishers();
  struct Case {
    ObstacleType kind;
    bool placed;
  };
  // `BrickWall` is a valid obstacle type but no enemy. The slot carries its kind as a plain int
  // under the `Enemy` slot kind, so the furnisher itself has to turn it down.
  constexpr Case kCases[] = {{ObstacleType::EnemyThug, true}, {ObstacleType::EnemyCivilian, true}, {ObstacleType::BrickWall, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(Name(c.kind)));
    // Without this an error logged for one case would still be found in the next.
    logs.clear();
    engine::GameObject* slot = engine::GameObject::Create("Slot");
    content::TrackSlots::Furnish(*slot, content::TrackSlot(content::TrackSlotKind::Enemy, static_cast<int>(c.kind), false, 0));
    auto* placer = slot->GetComponent<ObstaclePlacer>();
    ASSERT_EQ(placer != nullptr, c.placed);
    if (placer) {
      EXPECT_EQ(placer->type, c.kind);
    }
    // A refusal has to be logged and a success must not be, so the expected value is the reverse
    // of `placed`.
    EXPECT_EQ(Logged(engine::LogType::Error, "is not an enemy kind"), !c.placed);
  }
  // The furnishers are held by `TrackSlots`, outside this fixture, so they are taken out again
  // here and do not reach later tests.
  content::TrackSlots::ClearFurnishers();
}

}  // namespace
}  // namespace game::enemy_testing
