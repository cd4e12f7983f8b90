/*
 * Checks that joints hold bodies together, stop at their angular limits and come back after a
 * connected body was switched off. A test builds its scene from the shared fixture, lets time run
 * with Frames or Advance, then reads back poses. Joints get built as frames run, so a test steps
 * once before it counts them or expects one to be built. Positions are compared within tolerances,
 * since the solver only approaches the ideal geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_fixture.h"

namespace engine {
namespace {

using namespace physics_testing;

TEST_F(PhysicsTest, RagdollDroppedOnTheGroundSettlesWithoutExploding) {
  Ground();
  Ragdoll doll({0.f, 2.f, 0.f});
  ASSERT_EQ(doll.bodies.size(), 11u);
  Frames(1);
  // The skeleton is a tree, so 11 bodies need 10 joints: chest and head give two, and each side
  // adds four.
  EXPECT_EQ(Physics::GetStats().joints, 10);
  doll.bodies[1]->AddForce({0.f, 2.f, 25.f}, ForceMode::Impulse);  // a punch to the chest
  Advance(8.0);
  for (Rigidbody* rb : doll.bodies) {
    SCOPED_TRACE(rb->gameObject()->Path());
    const glm::vec3 p = rb->transform()->Position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_GT(p.y, -0.05f) << "above the ground";
    EXPECT_LT(p.y, 1.f) << "lying on it";
    EXPECT_LT(glm::length(p - glm::vec3(0.f, 0.f, 0.f)), 8.f) << "not flung away";
    EXPECT_LT(glm::length(rb->Velocity()), 0.2f) << "at rest";
  }
  // Looks at one pivot from both bodies: the child's anchor and the point stored on the parent
  // when the doll was built. They coincide at first, so their distance now is how far the joint
  // was pulled apart.
  for (const auto& link : doll.links) {
    SCOPED_TRACE(link.joint->gameObject()->Path());
    const glm::vec3 onChild = link.joint->transform()->TransformPoint(link.joint->Anchor());
    const glm::vec3 onParent = link.other->transform()->TransformPoint(link.pivotOnOther);
    EXPECT_LT(glm::length(onChild - onParent), 0.05f) << "the joint holds together";
  }
}

TEST_F(PhysicsTest, JointLimitsHoldAnArmAgainstGravity) {
  // An arm of length 2 hinged to the world at its inner end, starting level along +X.
  struct Case {
    const char* name;
    std::function<void(GameObject*)> addJoint;
    glm::vec3 restsAt;  // where the arm's centre ends up
  };
  const float c30 = std::cos(glm::radians(30.f)), s30 = std::sin(glm::radians(30.f));
  const float c40 = std::cos(glm::radians(40.f)), s40 = std::sin(glm::radians(40.f));
  const Case kCases[] = {
      {"free hinge hangs straight down",
       [](GameObject* g) {
         g->AddComponent<HingeJoint>()->SetAxis({0.f, 0.f, 1.f});
       },
       {0.f, -1.f, 0.f}},
      {"hinge limited to 30 degrees",
       [](GameObject* g) {
         auto* h = g->AddComponent<HingeJoint>();
         h->SetAxis({0.f, 0.f, 1.f});
         // Dropping from +X towards -Y is a negative turn about +Z, so the lower limit is the one
         // that stops the arm.
         h->SetLimits(true, -30.f, 30.f);
       },
       {c30, -s30, 0.f}},
      {"character joint: the second swing limit is the one about axis x swing axis",
       [](GameObject* g) {
         auto* j = g->AddComponent<CharacterJoint>();
         j->SetAxis({1.f, 0.f, 0.f});
         j->SetSwingAxis({0.f, 1.f, 0.f});
         // X cross Y is Z, the axis gravity turns the arm about, so the 40 applies. With the
         // limits swapped the arm would stop near (0.98, -0.17), outside the tolerance.
         j->SetSwingLimits(10.f, 40.f);
       },
       {c40, -s40, 0.f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Engine::Instance().ResetForTests();
    GameObject* arm = GameObject::Create("Arm");
    arm->GetTransform().SetPosition({1.f, 0.f, 0.f});
    arm->AddComponent<BoxCollider>(glm::vec3(2.f, 0.2f, 0.2f));
    auto* rb = arm->AddComponent<Rigidbody>();
    rb->SetDrag(2.f);
    rb->SetAngularDrag(2.f);
    c.addJoint(arm);
    // Local x = -1 on a centre at x = 1 puts the pivot at the world origin, so the centre swings
    // on a circle of radius 1.
    arm->GetComponent<Joint>()->SetAnchor({-1.f, 0.f, 0.f});
    Advance(6.0);
    const glm::vec3 p = arm->GetTransform().Position();
    EXPECT_NEAR(p.x, c.restsAt.x, 0.06f);
    EXPECT_NEAR(p.y, c.restsAt.y, 0.06f);
    EXPECT_NEAR(p.z, c.restsAt.z, 0.06f);
  }
}

TEST_F(PhysicsTest, DisablingABodyLeavesItsCollidersStaticAndTheJointWaits) {
  Ground();
  Rigidbody* a = Box("A", {0.f, 3.f, 0.f});
  Rigidbody* b = Box("B", {0.f, 4.f, 0.f});
  auto* hinge = b->gameObject()->AddComponent<HingeJoint>();
  hinge->SetConnectedBody(a);
  // B's underside and A's top meet at y = 3.5, which is why the pivot on A is read at local y =
  // 0.5 below.
  hinge->SetAnchor({0.f, -0.5f, 0.f});
  Frames(1);
  EXPECT_TRUE(hinge->IsBuilt());
  a->SetEnabled(false);
  // No frame runs before this check: the joint is taken down at once, while building it again
  // waits for a frame.
  EXPECT_FALSE(hinge->IsBuilt()) << "constraints leave before their bodies";
  EXPECT_EQ(a->gameObject()->GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
  Advance(2.0);
  EXPECT_NEAR(a->transform()->Position().y, 3.f, 1e-4f) << "now a static block";
  EXPECT_NEAR(b->transform()->Position().y, 4.f, 0.05f) << "and B landed on it";
  a->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(hinge->IsBuilt());
  Advance(3.0);
  EXPECT_NEAR(a->transform()->Position().y, 0.5f, 0.05f) << "A falls again";
  const glm::vec3 pivotOnB = b->transform()->TransformPoint(hinge->Anchor());
  const glm::vec3 pivotOnA = a->transform()->TransformPoint({0.f, 0.5f, 0.f});
  EXPECT_LT(glm::length(pivotOnA - pivotOnB), 0.05f) << "the rebuilt hinge kept its original frames";
}

}  // namespace
}  // namespace engine
