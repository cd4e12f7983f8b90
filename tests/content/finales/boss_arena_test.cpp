#include "content/finales/boss_arena.h"

#include <gtest/gtest.h>

#include "content/enemies/enemy_packs.h"
#include "content/level/level_templates.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/trigger_listeners.h"
#include "game/obstacles/obstacle_types.h"
#include "tests/game/game_fixture.h"

namespace content {
namespace {

class FinaleAreaTest : public game_testing::GameTest {};

TEST_F(FinaleAreaTest, TheArenaTriggerStandsJustBeforeWhereTheHeroStops) {
  engine::GameObject* slot = engine::GameObject::Create("SlotBossArena");
  BuildBossArena(*slot);
  engine::GameObject* trigger = slot->Find("Trigger");
  ASSERT_NE(trigger, nullptr);
  EXPECT_NE(trigger->GetComponent<game::TriggerListenerBoss>(), nullptr);
  auto* box = trigger->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_LT(trigger->transform()->LocalPosition().z, 0.f);
}

// The follower waits at the end of the built road, so the safe and the boss sit past it: the
// hero stops in front of them instead of walking through.
TEST_F(FinaleAreaTest, TheSafeAndTheBossStandPastTheEndOfTheirRoad) {
  for (const LayoutPlan& layout : FlowLayouts(game::FlowType::Flow2, 5)) {
    for (const SequencePlan& seq : layout.sequences) {
      if (seq.name != "Bonus" && seq.name != "BossFight") continue;
      SCOPED_TRACE(layout.name + " " + seq.name);
      ASSERT_EQ(seq.segments.size(), 1u) << "nothing may follow the finale's own area";
      const SegmentPlan& area = seq.segments[0];
      const float end = area.piece.length;
      int finales = 0;
      for (const SlotPlan& s : area.slots) {
        if (s.kind == TrackSlotKind::BonusSafe || s.kind == TrackSlotKind::BossArena) {
          ++finales;
          EXPECT_FLOAT_EQ(s.z, end);
        }
        if (s.kind == TrackSlotKind::Enemy) {
          EXPECT_EQ(s.obstacleType, static_cast<int>(game::ObstacleType::EnemyBoss));
          EXPECT_FLOAT_EQ(s.z, end + kBossAhead);
        }
      }
      EXPECT_EQ(finales, 1);
    }
  }
}

// The busiest picture of the game: the ring, its boss and a crowd in every civilian look, all in
// view. Hundreds of body parts, each drawn on its own, would be hundreds of draw calls a frame.
TEST_F(FinaleAreaTest, TheRingWithItsBossAndACrowdIsAFewDraws) {
  engine::GameObject* slot = engine::GameObject::Create("SlotBossArena");
  BuildBossArena(*slot);
  const std::vector<EnemyLook> boss = EnemyLooks(game::EnemyPackType::Default, game::ObstacleType::EnemyBoss);
  const std::vector<EnemyLook> civilians = EnemyLooks(game::EnemyPackType::Default, game::ObstacleType::EnemyCivilian);
  ASSERT_FALSE(boss.empty());
  ASSERT_GE(civilians.size(), 2u);
  engine::Instantiate(EnemyTemplate(game::ObstacleType::EnemyBoss, boss[0]), slot)
      ->GetTransform()
      .SetLocalPosition({0.f, 0.f, kBossAhead});
  for (int i = 0; i < 16; ++i) {
    engine::GameObject* c = engine::Instantiate(EnemyTemplate(game::ObstacleType::EnemyCivilian,
                                                              civilians[static_cast<std::size_t>(i) % civilians.size()]),
                                                slot);
    c->GetTransform().SetLocalPosition({i % 2 ? -4.5f : 4.5f, 0.f, static_cast<float>(i / 2) * 1.2f - 3.f});
  }
  engine::GameObject* eye = engine::GameObject::Create("Camera");
  eye->GetTransform().SetPosition({0.f, 10.f, -22.f});
  eye->GetTransform().SetRotation(engine::QuatFromEuler({25.f, 0.f, 0.f}));
  eye->AddComponent<engine::Camera>();
  Frames(2);

  int parts = 0;
  const std::vector<engine::MeshBatch> plan = engine::Renderer::PlanMeshBatches();
  for (const engine::MeshBatch& b : plan) parts += b.instances;
  EXPECT_GT(parts, 300) << "the crowd is in view";
  EXPECT_LE(plan.size(), 8u);
}

}  // namespace
}  // namespace content
