#include "content/finales/boss_arena.h"

#include <gtest/gtest.h>

#include "content/level/level_templates.h"
#include "engine/physics/collider.h"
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

}  // namespace
}  // namespace content
