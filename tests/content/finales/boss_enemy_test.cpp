/*
 * Creates the boss of each enemy pack through the obstacle manager and checks its scale, blend
 * shapes, ragdoll parts and animator, both on waking and after OnCreateObstacle. A second test
 * reads the keyframes of the recoil clips without playing them.
 */
#include "content/finales/boss_enemy.h"

#include <gtest/gtest.h>

#include "content/characters/humanoid_rig.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "game/character/player_body_scaler.h"
#include "game/character/ragdoll_helper.h"
#include "game/obstacles/enemies/obstacle_enemy_boss.h"
#include "tests/game/obstacles/enemies/enemy_test_support.h"

namespace game::enemy_testing {
namespace {

class BossContentTest : public EnemyTest {};

TEST_F(BossContentTest, EveryPackHasAFullSizeBossThatSwellsAndCanFlyOff) {
  for (EnemyPackType pack : {EnemyPackType::Default, EnemyPackType::Alien, EnemyPackType::Impostor}) {
    SCOPED_TRACE(std::string(Name(pack)));
    // The pack is chosen through remote config, so this has to come before the manager is asked
    // for the boss.
    Trevik::LoadRemoteConfigText(nlohmann::json{{"enemyPackType", static_cast<int>(pack)}}.dump());
    const engine::Prefab* link = manager->GetObstacleByType(ObstacleType::EnemyBoss);
    ASSERT_NE(link, nullptr);
    engine::GameObject* copy = engine::Instantiate(*link, nullptr);
    auto* boss = copy->GetComponent<ObstacleEnemyBoss>();
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(boss->scaleRoot, nullptr);
    // Already at full size when the copy wakes, so the ragdoll's joints are built at that size.
    EXPECT_EQ(boss->scaleRoot->GetTransform().LocalScale(), glm::vec3(boss->scaleMax));
    // The growth sits on scaleRoot alone; a scale on Body as well would multiply with it.
    EXPECT_EQ(boss->scaleRoot->Find("Body")->GetTransform().LocalScale(), glm::vec3(1.f));
    ASSERT_FALSE(boss->_blendRenderers.empty());
    EXPECT_EQ(boss->_blendRenderers.size(), boss->bodyScalers.size());
    for (engine::MeshRenderer* r : boss->_blendRenderers) {
      ASSERT_EQ(r->BlendShapeCount(), 1);
      // Full weight on waking is the swollen shape's starting point.
      EXPECT_EQ(r->GetBlendShapeWeight(0), 100.f);
    }
    EXPECT_EQ(boss->ragdolls.size(), 7u);
    EXPECT_NE(boss->animator, nullptr);

    boss->OnCreateObstacle();
    EXPECT_EQ(boss->scaleRoot->GetTransform().LocalScale(), glm::vec3(2.2f));
    // Destroyed at once, so the next pack's boss does not share the scene with this one.
    engine::DestroyImmediate(copy);
  }
  EXPECT_TRUE(logs.empty()) << logs.front().second;
}

// The recoils start and settle in the stance, so a punch does not snap the boss out of guard.
TEST_F(BossContentTest, RecoilsBeginAndEndInTheBattleStance) {
  const auto clips = content::BossHitClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(controller->EnemyHitClips(), clips);
  for (const auto& clip : clips) {
    SCOPED_TRACE(clip->name);
    EXPECT_FALSE(clip->loop);
    for (const auto& track : clip->tracks) {
      const auto& keys = track.rotation.Keys();
      // With a single key the first and last would be the same, and the comparison below would
      // pass without showing anything.
      ASSERT_GE(keys.size(), 2u) << track.path;
      // A dot product near 1 or -1 means the same rotation, since q and -q turn a bone alike.
      EXPECT_NEAR(std::abs(glm::dot(keys.front().value, keys.back().value)), 1.f, 1e-5f) << track.path;
      // The last key falls exactly on the clip's end, so the return to the stance is spread over
      // the full length.
      EXPECT_FLOAT_EQ(keys.back().time, clip->length);
    }
  }
}

}  // namespace
}  // namespace game::enemy_testing
