/*
 * Tests the boss through the two events of its bout: progress, which makes it play a hit clip, and
 * state, where completion turns it into a thrown ragdoll. The boss is put together by hand instead
 * of coming from a template, so the fixture has to set each link before `OnCreateObstacle` is
 * called. The hit clips live on the `PlayerController` and not on the boss. Results are read from
 * the animator, the rigidbodies and the trace.
 */
#include "game/obstacles/enemies/obstacle_enemy_boss.h"

#include <gtest/gtest.h>

#include "engine/animation/animation_clip.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/player_body_scaler.h"
#include "game/character/player_controller.h"
#include "game/character/ragdoll_helper.h"
#include "game/core/run_context.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

// A boss reduced to what it drives: a scale root, one swelling part, two ragdoll bones and a
// player, with the scene's hit clips on a PlayerController.
class ObstacleEnemyBossTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::GameObject* main = engine::GameObject::Create("Main");
    run = main->AddComponent<RunContext>();
    controller = engine::GameObject::Create("PlayerController", main)->AddComponent<PlayerController>();
    run->Fill();
    for (const char* name : {"HitA", "HitB"}) {
      engine::AnimationClip c;
      c.name = name;
      c.length = 0.4f;
      // A single identity key on "Bone", the child created under the body below. The clip moves
      // nothing; the tests only ask which clip plays.
      c.Track("Bone").rotation.AddKey(0.f, glm::quat(1.f, 0.f, 0.f, 0.f));
      controller->_enemyHitClips.push_back(engine::AnimationClips::Add(std::move(c)));
    }
    root = engine::GameObject::Create("Boss");
    boss = root->AddComponent<ObstacleEnemyBoss>();
    // Set by hand because no placer or template does it here; the last test of the throw finds it
    // again in the trace as "EnemyBoss".
    boss->type = ObstacleType::EnemyBoss;
    boss->scaleRoot = engine::GameObject::Create("MoveRoot", root);
    engine::GameObject* body = engine::GameObject::Create("Body", boss->scaleRoot);
    engine::GameObject::Create("Bone", body);
    boss->animator = body->AddComponent<engine::AnimationPlayer>();
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices.resize(2);
    engine::GameObject* part = engine::GameObject::Create("Chest", body);
    auto* r = part->AddComponent<engine::MeshRenderer>(mesh);
    // A blend shape holds one offset per vertex, so the two-vertex mesh takes two. They are zero
    // because only the weight is checked.
    r->AddBlendShape("Muscle", {glm::vec3(0.f), glm::vec3(0.f)});
    boss->_blendRenderers = {r};
    auto* scaler = part->AddComponent<PlayerBodyScaler>();
    // The scale this part should have at full size. Three unequal-to-one factors make an unscaled
    // part stand out.
    scaler->finishScales = glm::vec3(1.2f, 1.1f, 1.2f);
    boss->bodyScalers = {scaler};
    for (const char* name : {"Hips", "Chest"}) {
      engine::GameObject* bone = engine::GameObject::Create(name, body);
      auto* rb = bone->AddComponent<engine::Rigidbody>();
      // Starts as a bone that follows the animation, kinematic and without gravity, so that the
      // throw has both flags to flip.
      rb->SetIsKinematic(true);
      rb->SetUseGravity(false);
      boss->ragdolls.push_back(bone->AddComponent<RagdollHelper>());
    }
    // Last, because it applies the size to the scale root, renderers and scalers linked above;
    // links added later would miss it.
    boss->OnCreateObstacle();
  }

  RunContext* run = nullptr;
  PlayerController* controller = nullptr;
  engine::GameObject* root = nullptr;
  ObstacleEnemyBoss* boss = nullptr;
};

TEST_F(ObstacleEnemyBossTest, StandsAtFullSizeFacingTheHero) {
  EXPECT_FLOAT_EQ(boss->SelectedSize(), 1.f);
  // Full size shows in three places: the root at 2.2, the blend weight at 100 and the body part at
  // its `finishScales`.
  EXPECT_EQ(boss->scaleRoot->GetTransform().LocalScale(), glm::vec3(2.2f));
  EXPECT_EQ(boss->_blendRenderers[0]->GetBlendShapeWeight(0), 100.f);
  EXPECT_EQ(boss->bodyScalers[0]->transform()->LocalScale(), glm::vec3(1.2f, 1.1f, 1.2f));
  // Turned round, so -forward (where the last punch throws it) points on down the road.
  EXPECT_NEAR(root->transform()->Forward().z, -1.f, 1e-5f);
}

TEST_F(ObstacleEnemyBossTest, EveryCountedPunchShakesItAndTheWonBoutThrowsItOff) {
  BossGame::OnBossProgressChanged.Raise(0.05f);
  ASSERT_NE(boss->animator->CurrentState(0), nullptr);
  const std::string first = boss->animator->CurrentState(0)->Name();
  // Either clip of the list may be chosen, so both names are accepted.
  EXPECT_TRUE(first == "HitA" || first == "HitB") << first;
  EXPECT_EQ(Traced("boss_hit").size(), 1u);

  BossGame::OnBossStateChanged.Raise(BossGameState::Started);
  // The start of the bout reaches the same event as its end, but must leave the bones kinematic.
  for (RagdollHelper* bone : boss->ragdolls) EXPECT_TRUE(bone->CachedBody()->IsKinematic());

  BossGame::OnBossStateChanged.Raise(BossGameState::Complete);
  EXPECT_FALSE(boss->animator->Enabled());
  Frames(1);
  for (RagdollHelper* bone : boss->ragdolls) {
    engine::Rigidbody* body = bone->CachedBody();
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    // Thrown along +Z (away from the hero) and a little up.
    EXPECT_GT(body->Velocity().z, 10.f);
    // Gravity has been on for a frame by now, so the upward part of the throw has to outlast it.
    EXPECT_GT(body->Velocity().y, 0.f);
  }
  ASSERT_FALSE(Traced("enemy").empty());
  EXPECT_EQ(Traced("enemy").back()["type"], "EnemyBoss");
}

TEST_F(ObstacleEnemyBossTest, ADisabledBossIgnoresTheBout) {
  // The events are raised for whoever listens, so an inactive boss has to hold back by itself: no
  // hit traced and no bone released.
  root->SetActive(false);
  BossGame::OnBossProgressChanged.Raise(0.05f);
  BossGame::OnBossStateChanged.Raise(BossGameState::Complete);
  EXPECT_TRUE(Traced("boss_hit").empty());
  for (RagdollHelper* bone : boss->ragdolls) EXPECT_TRUE(bone->CachedBody()->IsKinematic());
}

TEST_F(ObstacleEnemyBossTest, WithoutHitClipsItWarnsAndStands) {
  // Cleared after the boss was created and still effective: the list is looked up at the punch,
  // not copied at creation.
  controller->_enemyHitClips.clear();
  BossGame::OnBossProgressChanged.Raise(0.05f);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "_enemyHitClips"));
  // The hit is traced only when there is a clip to play, so the warning stands alone.
  EXPECT_TRUE(Traced("boss_hit").empty());
}

}  // namespace
}  // namespace game
