/*
 * Checks the safe's door mesh by itself and then the whole slot as built. The door test applies
 * one blend shape at a time and compares vertex positions before and after. The slot test looks at
 * the trigger, the safe and its references, then raises the bonus game's progress and state events
 * and checks how the safe answers.
 */
#include "content/finales/bonus_safe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/trigger_listeners.h"
#include "game/finales/bonus_level_safe.h"
#include "tests/game/game_fixture.h"

namespace content {
namespace {

class BonusSafeContentTest : public game_testing::GameTest {};

// The vertices a shape moves at full weight, and how far at most.
struct Moved {
  std::set<std::size_t> vertices;
  float deepest = 0.f;
  // Starts true, so a shape that moves nothing would pass as inward; the door test therefore also
  // checks that vertices is not empty.
  bool onlyInward = true;
};

// Measures one shape alone, which needs the other weights at zero on entry. The weight goes back
// to 0 at the end so the next call starts from the undented door.
Moved Shape(engine::MeshRenderer& door, int shape) {
  const std::size_t n = door.GetMesh()->vertices.size();
  std::vector<glm::vec3> before;
  // Positions are copied out before the weight changes, so the later RenderMesh call cannot alter
  // them.
  for (const auto& v : door.RenderMesh()->vertices) before.push_back(v.position);
  door.SetBlendShapeWeight(shape, 100.f);
  Moved out;
  const auto& after = door.RenderMesh()->vertices;
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 d = after[i].position - before[i];
    // Shifts under a millionth of a unit count as rounding, not movement.
    if (glm::length(d) < 1e-6f) continue;
    out.vertices.insert(i);
    // Inward is +Z. A vertex pushed outward has a negative d.z and leaves deepest as it was.
    out.deepest = std::max(out.deepest, d.z);
    out.onlyInward = out.onlyInward && d.z > 0.f && std::abs(d.x) < 1e-6f && std::abs(d.y) < 1e-6f;
  }
  door.SetBlendShapeWeight(shape, 0.f);
  return out;
}

TEST_F(BonusSafeContentTest, TheDoorHasAnOpeningDentAndSixDentsPressedIntoItsFront) {
  auto* door = engine::GameObject::Create("Door")->AddComponent<engine::MeshRenderer>(SafeDoorMesh());
  AddSafeDoorShapes(*door);
  ASSERT_EQ(door->BlendShapeCount(), kSafeDoorShapes);
  // One opening blow and six dents make seven.
  ASSERT_GE(kSafeDoorShapes, 7);
  std::set<std::size_t> seen;
  const Moved opening = Shape(*door, 0);
  for (int k = 0; k < kSafeDoorShapes; ++k) {
    SCOPED_TRACE(door->GetBlendShapeName(k));
    const Moved m = Shape(*door, k);
    EXPECT_FALSE(m.vertices.empty());
    EXPECT_TRUE(m.onlyInward) << "dents push the front in, nothing else";
    EXPECT_GT(m.deepest, 0.2f) << "deep enough to read from the camera";
    for (std::size_t v : m.vertices) {
      // Only the front face moves; the dial, rims and back stay whole.
      EXPECT_LT(door->GetMesh()->vertices[v].position.z, -0.19f);
    }
    // The opening blow is left out of the size and overlap checks, and out of seen, so the dents
    // may share vertices with it.
    if (k == 0) continue;
    EXPECT_LT(m.vertices.size(), opening.vertices.size()) << "a dent is smaller than the opening blow";
    // The six dents sit in different places.
    for (std::size_t v : m.vertices) EXPECT_EQ(seen.count(v), 0u);
    seen.insert(m.vertices.begin(), m.vertices.end());
  }
}

TEST_F(BonusSafeContentTest, TheSafeSlotHoldsTheTriggerAndAWiredSafeBehindIt) {
  engine::GameObject* slot = engine::GameObject::Create("SlotBonusSafe");
  BuildBonusSafe(*slot);
  engine::GameObject* trigger = slot->Find("Trigger");
  ASSERT_NE(trigger, nullptr);
  EXPECT_NE(trigger->GetComponent<game::TriggerListenerBonusSafe>(), nullptr);
  ASSERT_NE(trigger->GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_TRUE(trigger->GetComponent<engine::BoxCollider>()->IsTrigger());
  // The hero stops at the slot; the trigger fires just before, the safe stands a punch ahead.
  EXPECT_LT(trigger->transform()->LocalPosition().z, 0.f);

  auto* safe = slot->GetComponentInChildren<game::BonusLevelSafe>(true);
  ASSERT_NE(safe, nullptr);
  EXPECT_GT(safe->transform()->LocalPosition().z, 0.f);
  EXPECT_LT(safe->transform()->LocalPosition().z, 5.39f) << "the last blow knocks it back";
  ASSERT_NE(safe->_safeDoor.Get(), nullptr);
  EXPECT_EQ(safe->_safeDoor.Get()->BlendShapeCount(), kSafeDoorShapes);
  ASSERT_NE(safe->animation.Get(), nullptr);
  ASSERT_NE(safe->_hitClip, nullptr);
  ASSERT_NE(safe->_hitFx.Get(), nullptr);
  // The effects must start hidden, or the check after the win would prove nothing.
  EXPECT_FALSE(safe->_hitFx.Get()->ActiveInHierarchy());
  ASSERT_FALSE(safe->_finishFxs.empty());
  for (auto& fx : safe->_finishFxs) {
    ASSERT_NE(fx.Get(), nullptr);
    EXPECT_FALSE(fx.Get()->ActiveInHierarchy());
  }

  // A counted punch shakes the safe and dents the door; the won bout shows the gold.
  game::BonusGame::OnBonusProgressChanged.Raise(0.05f);
  ASSERT_NE(safe->animation.Get()->CurrentState(0), nullptr);
  // Compares the clip object itself, so another clip with the same name would not pass.
  EXPECT_EQ(safe->animation.Get()->CurrentState(0)->SharedClip(), safe->_hitClip);
  // PrevValue gives the index of the shape to look at, so the test does not fix which dent comes
  // first.
  EXPECT_GT(safe->_safeDoor.Get()->GetBlendShapeWeight(safe->PrevValue()), 0.f);
  game::BonusGame::OnBonusStateChanged.Raise(game::BonusGameState::Complete);
  for (auto& fx : safe->_finishFxs) EXPECT_TRUE(fx.Get()->ActiveInHierarchy());
  EXPECT_TRUE(logs.empty()) << logs.front().second;
}

}  // namespace
}  // namespace content
