/*
 * Checks the two-bone and look-at solvers on a small arm, then the IK pass that an AnimationPlayer
 * gives to a component on its object. The solver tests call a solver directly and read world
 * positions back from the transforms. The pass test goes the whole way: the player samples a clip,
 * OnAnimatorIK is called, and the receiver solves towards a cup, so the solved pose replaces the
 * sampled one until the pass is switched off.
 */
#include "engine/animation/ik.h"

#include <gtest/gtest.h>

#include "engine/animation/animation_player.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// A right arm: shoulder at (0.5, 1.5, 0), elbow 0.4 below it, wrist 0.4 below the elbow.
class IKTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    body = GameObject::Create("Body");
    shoulder = GameObject::Create("UpperArm", body);
    shoulder->GetTransform().SetLocalPosition({0.5f, 1.5f, 0.f});
    elbow = GameObject::Create("Forearm", shoulder);
    elbow->GetTransform().SetLocalPosition({0.f, -0.4f, 0.f});
    wrist = GameObject::Create("Hand", elbow);
    wrist->GetTransform().SetLocalPosition({0.f, -0.4f, 0.f});
  }
  glm::vec3 Wrist() const { return wrist->GetTransform().Position(); }
  glm::vec3 Elbow() const { return elbow->GetTransform().Position(); }

  GameObject* body = nullptr;
  GameObject* shoulder = nullptr;
  GameObject* elbow = nullptr;
  GameObject* wrist = nullptr;
};

TEST_F(IKTest, TwoBoneChainReachesTargetsAndKeepsItsLengths) {
  // Each target lies within the arm's reach of 0.8; the farthest, the third, is about 0.64 from
  // the shoulder. The arm is not reset between them, so each solve starts from the pose the last
  // one left.
  const glm::vec3 kTargets[] = {{0.5f, 1.5f, 0.6f}, {0.9f, 1.2f, 0.3f}, {0.2f, 1.1f, -0.4f}, {0.5f, 1.2f, 0.1f}};
  for (const auto& target : kTargets) {
    SCOPED_TRACE(testing::Message() << target.x << "," << target.y << "," << target.z);
    const glm::vec3 hint(0.5f, 1.3f, -1.f);  // elbow points back
    SolveTwoBoneIK(shoulder->GetTransform(), elbow->GetTransform(), wrist->GetTransform(), target, &hint, 1.f);
    EXPECT_LT(glm::length(Wrist() - target), 1e-3f);
    EXPECT_NEAR(glm::length(Elbow() - shoulder->GetTransform().Position()), 0.4f, 1e-4f);
    EXPECT_NEAR(glm::length(Wrist() - Elbow()), 0.4f, 1e-4f);
    // The elbow sits on the hint's side of the shoulder-target line.
    const glm::vec3 a = shoulder->GetTransform().Position();
    const glm::vec3 axis = glm::normalize(target - a);
    // Takes away the part of p - a that runs along the axis and leaves the offset from the line.
    // For the first target the axis is +z, so the hint's offset (0, -0.2, -1) becomes (0, -0.2, 0)
    // and the elbow has to bend downwards.
    auto side = [&](const glm::vec3& p) { return (p - a) - axis * glm::dot(p - a, axis); };
    EXPECT_GT(glm::dot(side(Elbow()), side(hint)), 0.f);
  }
}

TEST_F(IKTest, OutOfReachStraightensTowardsTheTargetAndZeroWeightLeavesThePose) {
  const glm::vec3 far(0.5f, 1.5f, 5.f);
  // Weight 0 comes first, while the arm still hangs as built: the wrist must stay at y = 1.5 - 0.4
  // - 0.4 = 0.7.
  SolveTwoBoneIK(shoulder->GetTransform(), elbow->GetTransform(), wrist->GetTransform(), far, nullptr, 0.f);
  EXPECT_LT(glm::length(Wrist() - glm::vec3(0.5f, 0.7f, 0.f)), 1e-5f);
  SolveTwoBoneIK(shoulder->GetTransform(), elbow->GetTransform(), wrist->GetTransform(), far, nullptr, 1.f);
  const glm::vec3 dir = glm::normalize(Wrist() - shoulder->GetTransform().Position());
  // The target is 5 units along +z from the shoulder, so the arm can only point at it. A dot
  // product above 0.9999 allows less than one degree of error, and the length must be the full 0.4
  // + 0.4.
  EXPECT_GT(glm::dot(dir, glm::vec3(0, 0, 1)), 0.9999f);
  EXPECT_NEAR(glm::length(Wrist() - shoulder->GetTransform().Position()), 0.8f, 1e-3f);
}

TEST_F(IKTest, LookAtTurnsTheBoneUpToItsLimit) {
  GameObject* head = GameObject::Create("Head", body);
  head->GetTransform().SetLocalPosition({0, 2, 0});
  SolveLookAt(head->GetTransform(), {1, 2, 1}, 1.f);
  EXPECT_GT(glm::dot(head->GetTransform().Forward(), glm::normalize(glm::vec3(1, 0, 1))), 0.9999f);

  // Back to the identity (w comes first in glm::quat), so the 45 degree turn of the first solve
  // does not carry into the limited case.
  head->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  SolveLookAt(head->GetTransform(), {5, 2, 0}, 1.f, 30.f);  // 90 degrees right, limited to 30
  const glm::vec3 f = head->GetTransform().Forward();
  // atan2(x, z) is the turn from +z towards +x, so the limited head reads 30 here and an unlimited
  // one would read 90.
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 30.f, 1e-2f);
}

// Poses the arm from the IK pass of the body's player, after the clip has posed it.
class ReachForCup : public Component, public AnimationIKReceiver {
 public:
  IKTarget* target = nullptr;
  int passes = 0;
  // Counts every call, whatever the layer, but solves for layer 0 only.
  void OnAnimatorIK(AnimationPlayer&, int layer) override {
    ++passes;
    if (layer == 0) target->Solve();
  }
};

TEST_F(IKTest, IKPassRunsAfterSamplingEveryFrame) {
  AnimationClip swing;
  swing.name = "Swing";
  swing.loop = true;
  // One key at time 0 holds the upper arm at 40 degrees about x, so the sampled pose is the same
  // in every frame.
  swing.Track("UpperArm").rotation.AddKey(0.f, glm::angleAxis(glm::radians(40.f), glm::vec3(1, 0, 0)));
  auto* player = body->AddComponent<AnimationPlayer>();
  GameObject* cup = GameObject::Create("Cup");
  // About 0.71 from the shoulder, so the wrist can really get there.
  cup->GetTransform().SetPosition({0.8f, 1.f, 0.4f});
  auto* target = cup->AddComponent<IKTarget>();
  target->upper = shoulder;
  target->mid = elbow;
  target->tip = wrist;
  auto* reach = body->AddComponent<ReachForCup>();
  reach->target = target;

  player->Play(std::make_shared<const AnimationClip>(swing));
  player->SetIKPass(0, true);
  Frames(3);
  EXPECT_EQ(reach->passes, 3);
  EXPECT_LT(glm::length(Wrist() - cup->GetTransform().Position()), 1e-3f);

  player->SetIKPass(0, false);
  // With the pass off the count stays at 3. The pose check takes the absolute dot product because
  // q and -q are the same rotation.
  Frames(1);
  EXPECT_EQ(reach->passes, 3);
  // Without IK the clip's pose is back.
  EXPECT_GT(std::fabs(glm::dot(shoulder->GetTransform().LocalRotation(),
                               glm::angleAxis(glm::radians(40.f), glm::vec3(1, 0, 0)))),
            0.99999f);

  // A disabled player runs no IK pass either.
  player->SetIKPass(0, true);
  player->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(reach->passes, 3);
}

}  // namespace
}  // namespace engine
