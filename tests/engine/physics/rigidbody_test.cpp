/*
 * Covers the behaviour of single bodies: falling and sleeping, kinematic motion, force modes, fast
 * movement, constraints, drag and pausing. The tests set up a body through the fixture, let
 * simulated time pass and compare its pose or velocity with a value worked out by hand. Those that
 * loop over a table reset the engine for each case, which keeps bodies of one case from touching
 * the next. Where a count of steps matters they call Frames with 0.02 s, one physics step, and
 * otherwise Advance with a length of time.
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

TEST_F(PhysicsTest, ABodyFallsAndComesToRestOnTheGround) {
  Ground();
  Rigidbody* box = Box("Box", {0.f, 5.f, 0.f});
  Advance(0.5);
  EXPECT_LT(box->transform()->Position().y, 4.f) << "gravity pulls it down";
  Advance(5.0);
  const glm::vec3 p = box->transform()->Position();
  // The ground's top is at y = 0, so a unit box rests with its centre at 0.5.
  EXPECT_NEAR(p.y, 0.5f, 0.05f);
  EXPECT_NEAR(p.x, 0.f, 0.01f);
  EXPECT_LT(glm::length(box->Velocity()), 0.05f);
  EXPECT_TRUE(box->IsSleeping()) << "an idle body must fall asleep";
}

TEST_F(PhysicsTest, KinematicBoxSwitchedToDynamicWithAnImpulseFliesUpAndAway) {
  Ground();
  Rigidbody* box = Box("Box", {0.f, 0.5f, 0.f}, true);
  Advance(0.5);
  EXPECT_NEAR(box->transform()->Position().y, 0.5f, 1e-4f) << "kinematic bodies ignore gravity";
  // Time passes before the body turns dynamic, so this shows the push having no effect while it is
  // kinematic.
  box->AddForce({0.f, 50.f, 0.f}, ForceMode::Impulse);
  Advance(0.1);
  EXPECT_NEAR(box->transform()->Position().y, 0.5f, 1e-4f) << "forces on kinematic bodies are ignored";

  // The switch must count at once: no frame runs before the next push, and a body still treated as
  // kinematic would ignore it.
  box->SetIsKinematic(false);
  box->AddForce({0.f, 6.f, 4.f}, ForceMode::Impulse);
  Advance(0.3);
  EXPECT_GT(box->transform()->Position().y, 1.5f);
  EXPECT_GT(box->transform()->Position().z, 0.8f);
  Advance(3.0);
  EXPECT_GT(box->transform()->Position().z, 3.f);
  EXPECT_NEAR(box->transform()->Position().y, 0.5f, 0.1f) << "and lands again";
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  Ground();
  Rigidbody* pusher = Box("Pusher", {0.f, 0.5f, -2.f}, true);
  // Mover only shifts the transform, so the crate moves only if the physics carries that motion
  // over to the kinematic body. The facing sides start 1 unit apart, and at speed 3 they meet
  // after a third of a second.
  pusher->gameObject()->AddComponent<Mover>(3.f);
  Rigidbody* crate = Box("Crate", {0.f, 0.5f, 0.f});
  Advance(1.5);
  EXPECT_NEAR(pusher->transform()->Position().z, -2.f + 4.5f, 0.05f);
  EXPECT_GT(crate->transform()->Position().z, 1.2f) << "the crate was shoved ahead";
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirOwnRule) {
  struct Case {
    ForceMode mode;
    float expectedDv;  // for a push of 10 on a body of mass 2 over one 0.02 s step
  };
  // The four results are 0.1, 0.2, 5 and 10. Mass divides Force and Impulse only, and the step
  // length scales Force and Acceleration only, so no two modes can be confused.
  const Case kCases[] = {
      {ForceMode::Force, 10.f / 2.f * 0.02f},
      {ForceMode::Acceleration, 10.f * 0.02f},
      {ForceMode::Impulse, 10.f / 2.f},
      {ForceMode::VelocityChange, 10.f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Engine::Instance().ResetForTests();
    Rigidbody* rb = Box("Box", {0.f, 0.f, 0.f});
    rb->SetUseGravity(false);
    rb->SetMass(2.f);
    rb->AddForce({10.f, 0.f, 0.f}, c.mode);
    Frames(1, 0.02f);
    EXPECT_NEAR(rb->Velocity().x, c.expectedDv, 1e-4f);
    // Nothing is pushed in this second step, so a force that was kept instead of cleared would
    // double the first two results.
    Frames(1, 0.02f);
    EXPECT_NEAR(rb->Velocity().x, c.expectedDv, 1e-4f) << "a force lasts one step";
  }
}

// The wall fills z = 4.9 to 5.1. At 3 units a step the brick stands at z = 3 and then at 6, and
// its depth of 0.15 touches the wall at neither place. Checking end positions alone therefore
// misses the hit, while continuous detection has to notice the path between them.
TEST_F(PhysicsTest, ContinuousDetectionStopsFastSmallBodiesAtThinWalls) {
  struct Case {
    CollisionDetectionMode mode;
    bool passesThrough;
  };
  for (const Case& c :
       {Case{CollisionDetectionMode::Discrete, true}, Case{CollisionDetectionMode::Continuous, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Engine::Instance().ResetForTests();
    GameObject* wall = GameObject::Create("Wall");
    wall->GetTransform().SetPosition({0.f, 0.f, 5.f});
    wall->AddComponent<BoxCollider>(glm::vec3(10.f, 10.f, 0.2f));
    GameObject* brick = GameObject::Create("Brick");
    brick->AddComponent<BoxCollider>(glm::vec3(0.3f, 0.2f, 0.15f));
    auto* rb = brick->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetCollisionDetection(c.mode);
    rb->SetVelocity({0.f, 0.f, 150.f});  // 3 units a step
    Frames(5, 0.02f);
    EXPECT_EQ(brick->GetTransform().Position().z > 5.f, c.passesThrough) << brick->GetTransform().Position().z;
  }
}

// A sleeping body isn't simulated, so a change to its support must wake it or it would hang in the
// air. The shelf's top is at 2.5 and the box sleeps at 3. Most cases take the shelf away and the
// box drops to 0.5; the thinner shelf has its top at 2.1, so there the box stops at 2.6.
TEST_F(PhysicsTest, SleepingBodiesWakeWhenWhatTheyRestOnGoesAway) {
  struct Case {
    const char* name;
    std::function<void(GameObject* shelf)> pull;
    float restY = 0.5f;  // on the ground
  };
  const Case kCases[] = {
      {"static shelf destroyed", [](GameObject* shelf) { Destroy(shelf); }},
      {"static shelf disabled", [](GameObject* shelf) { shelf->GetComponent<BoxCollider>()->SetEnabled(false); }},
      {"static shelf moved away",
       [](GameObject* shelf) {
         shelf->GetTransform().SetPosition({30.f, 2.f, 0.f});
       }},
      {"static shelf made thinner",
       [](GameObject* shelf) {
         shelf->GetComponent<BoxCollider>()->SetSize({3.f, 0.2f, 3.f});
       },
       2.6f},
      {"kinematic shelf removed",
       [](GameObject* shelf) {
         // Disabling the body alone would leave its collider behind as a static one, still holding
         // the box, so the collider has to go too.
         shelf->GetComponent<Rigidbody>()->SetEnabled(false);
         shelf->GetComponent<BoxCollider>()->SetEnabled(false);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Engine::Instance().ResetForTests();
    Ground();
    GameObject* shelf = GameObject::Create("Shelf");
    shelf->GetTransform().SetPosition({0.f, 2.f, 0.f});
    shelf->AddComponent<BoxCollider>(glm::vec3(3.f, 1.f, 3.f));
    // The case name decides here whether the shelf gets a body. A kinematic case must keep that
    // prefix, as its pull function uses the Rigidbody.
    if (std::string(c.name).starts_with("kinematic")) shelf->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Rigidbody* box = Box("Box", {0.f, 3.f, 0.f});
    Advance(5.0);
    // Without this the test could pass for the wrong reason, since a box that is still awake falls
    // anyway.
    ASSERT_TRUE(box->IsSleeping());
    ASSERT_NEAR(box->transform()->Position().y, 3.f, 0.05f);
    c.pull(shelf);
    Advance(3.0);
    EXPECT_NEAR(box->transform()->Position().y, c.restY, 0.05f) << "it fell";
  }
}

TEST_F(PhysicsTest, TimeScaleZeroPausesTheSimulation) {
  Ground();
  Rigidbody* box = Box("Box", {0.f, 5.f, 0.f});
  Advance(0.2);
  const glm::vec3 before = box->transform()->Position();
  Time::SetTimeScale(0.f);
  Advance(1.0);
  // Compared exactly, as not even one small step may run while time stands still.
  EXPECT_EQ(box->transform()->Position(), before);
  Time::SetTimeScale(1.f);
  Advance(0.2);
  EXPECT_LT(box->transform()->Position().y, before.y);
}

// There is no ground, so nothing but the constraints can stop the motion. Both pushes use
// VelocityChange, which makes the numbers independent of mass: speed 5 for half a second covers
// about 2.5 along X, well over the limit of 1, and a frozen axis stays near 0. The comparisons
// yield booleans, so one line checks both the moving and the frozen outcome.
TEST_F(PhysicsTest, ConstraintsFreezeTheChosenAxes) {
  struct Case {
    const char* name;
    unsigned constraints;
    bool movesX, fallsY, spinsY, spinsZ;
  };
  const Case kCases[] = {
      {"free", kFreezeNone, true, true, true, true},
      {"position x frozen", kFreezePositionX, false, true, true, true},
      {"position y frozen", kFreezePositionY, true, false, true, true},
      {"rotation frozen", kFreezeRotation, true, true, false, false},
      {"only yaw allowed", kFreezeRotationX | kFreezeRotationZ, true, true, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Engine::Instance().ResetForTests();
    Rigidbody* rb = Box("Box", {0.f, 10.f, 0.f});
    rb->SetConstraints(c.constraints);
    rb->AddForce({5.f, 0.f, 0.f}, ForceMode::VelocityChange);
    rb->AddTorque({0.f, 3.f, 3.f}, ForceMode::VelocityChange);
    Advance(0.5);
    const glm::vec3 p = rb->transform()->Position();
    const glm::vec3 w = rb->AngularVelocity();
    EXPECT_EQ(p.x > 1.f, c.movesX);
    EXPECT_EQ(p.y < 9.f, c.fallsY);
    EXPECT_EQ(std::abs(w.y) > 1.f, c.spinsY);
    EXPECT_EQ(std::abs(w.z) > 1.f, c.spinsZ);
  }
}

TEST_F(PhysicsTest, DragSlowsBodiesByItsRatePerSecond) {
  const float kDrags[] = {0.f, 1.f, 5.f};
  for (float drag : kDrags) {
    SCOPED_TRACE(drag);
    Engine::Instance().ResetForTests();
    Rigidbody* rb = Box("Box", {0.f, 0.f, 0.f});
    rb->SetUseGravity(false);
    rb->SetDrag(drag);
    rb->SetAngularDrag(drag);
    rb->SetVelocity({10.f, 0.f, 0.f});
    rb->SetAngularVelocity({0.f, 10.f, 0.f});
    Frames(50, 0.02f);  // one second
    // Continuous decay: drag 1 leaves 10 / e, about 3.68, after one second. A solver that
    // multiplies by 1 - 0.02 in each of the 50 steps gets 3.64, and the tolerance of 0.21 leaves
    // room for such differences.
    const float expected = 10.f * std::exp(-drag);
    EXPECT_NEAR(rb->Velocity().x, expected, 0.02f * 10.f + 0.01f);
    EXPECT_NEAR(rb->AngularVelocity().y, expected, 0.02f * 10.f + 0.01f);
  }
}

}  // namespace
}  // namespace engine
