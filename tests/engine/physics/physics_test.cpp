/*
 * Exercises the scene-wide side of the physics: overlap and ray queries, rejection of bad input,
 * debug lines and repeatability. The query tests place colliders and ask straight away, without
 * stepping a frame, so the answers must reflect the scene as it stands. The repeatability test
 * does the opposite and runs a crowded scene twice from a reset engine, comparing the results
 * exactly. Unit boxes are the usual scenery, with faces 0.5 from their centres, and the expected
 * numbers follow from that.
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

// The four boxes around the origin all reach into a sphere of radius 0.3 there, so only the mask
// and the trigger flag decide which are returned. The other two stand far off and serve cases of
// their own.
TEST_F(PhysicsTest, OverlapSphereReturnsTouchingCollidersOnTheMaskedLayers) {
  const int stuff = Layers::NameToLayer("LevelStuff");
  const int floor = Layers::NameToLayer("DropToFloor");
  auto make = [](const char* name, int layer, const glm::vec3& pos, bool trigger) {
    GameObject* g = GameObject::Create(name);
    g->SetLayer(layer);
    g->GetTransform().SetPosition(pos);
    g->AddComponent<BoxCollider>()->SetIsTrigger(trigger);
    return g;
  };
  make("Plain", 0, {0.f, 0.f, 0.f}, false);
  make("Stuff", stuff, {0.5f, 0.f, 0.f}, false);
  make("Floor", floor, {-0.5f, 0.f, 0.f}, false);
  make("Zone", stuff, {0.f, 0.5f, 0.f}, true);
  GameObject* tilted = make("Tilted", floor, {10.f, 0.f, 0.f}, false);
  tilted->GetTransform().SetEulerAngles({0.f, 45.f, 0.f});
  // A body's collider is found through its body too.
  Rigidbody* body = Box("Body", {0.f, 0.f, 10.f});
  body->SetUseGravity(false);
  // The collider already exists when the layer changes, so the "dynamic body" case also needs the
  // query to go by the new layer.
  body->gameObject()->SetLayer(stuff);

  struct Case {
    const char* name;
    glm::vec3 center;
    float radius;
    unsigned mask;
    bool triggers;
    std::vector<std::string> expected;
  };
  // Expected names are in alphabetical order because Names sorts what the query returns. The
  // tilted box reaches 0.71 along X, but its faces are still 0.5 from the centre. The point (0.45,
  // 0.45) from its centre lies 0.64 out along a face normal, leaving a gap of 0.14 that a radius
  // of 0.1 can't bridge. The body's near face is at z = 9.5, and a sphere at 9.3 with radius 0.3
  // reaches 9.6.
  const std::vector<Case> kCases = {
      {"all layers", {0.f, 0.f, 0.f}, 0.3f, kAllLayers, true, {"Floor", "Plain", "Stuff", "Zone"}},
      {"one layer", {0.f, 0.f, 0.f}, 0.3f, Layers::Mask({"LevelStuff"}), true, {"Stuff", "Zone"}},
      {"triggers left out", {0.f, 0.f, 0.f}, 0.3f, Layers::Mask({"LevelStuff"}), false, {"Stuff"}},
      {"two layers", {0.f, 0.f, 0.f}, 0.3f, Layers::Mask({"LevelStuff", "DropToFloor"}), false, {"Floor", "Stuff"}},
      {"empty mask", {0.f, 0.f, 0.f}, 0.3f, 0u, true, {}},
      // Inside the rotated box's bounds but clear of the box itself: exact shapes, not bounds.
      {"bounds are not enough", {10.45f, 0.f, 0.45f}, 0.1f, kAllLayers, true, {}},
      {"rotated box corner", {10.f + 0.65f, 0.f, 0.f}, 0.1f, kAllLayers, true, {"Tilted"}},
      {"dynamic body", {0.f, 0.f, 9.3f}, 0.3f, Layers::Mask({"LevelStuff"}), true, {"Body"}},
      {"nothing there", {0.f, 0.f, 5.f}, 1.f, kAllLayers, true, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Names(Physics::OverlapSphere(c.center, c.radius, c.mask, c.triggers)), c.expected);
  }
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOnTheMask) {
  Ground();
  GameObject* block = GameObject::Create("Block");
  block->SetLayer(Layers::NameToLayer("LevelStuff"));
  block->GetTransform().SetPosition({0.f, 1.f, 0.f});
  block->AddComponent<BoxCollider>(glm::vec3(2.f));
  RaycastHit hit;
  // The direction has length 2 on purpose: the distance must come back in world units, 10 - 2 = 8
  // to the block's top, and not as 4 multiples of the vector.
  ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 0.f}, {0.f, -2.f, 0.f}, hit));
  EXPECT_EQ(hit.collider->gameObject()->Name(), "Block");
  EXPECT_NEAR(hit.distance, 8.f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
  // The mask leaves out the block's layer, so the ray passes through it to the ground's top at y =
  // 0.
  ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, hit, 100.f, Layers::Mask({"Default"})));
  EXPECT_EQ(hit.collider->gameObject()->Name(), "Ground");
  EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
  // A reach of 5 ends at y = 5, still 3 above the block.
  EXPECT_FALSE(Physics::Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, hit, 5.f)) << "out of reach";
  EXPECT_FALSE(Physics::Raycast({0.f, 10.f, 0.f}, {0.f, 0.f, 0.f}, hit)) << "no direction";
}

TEST_F(PhysicsTest, BadInputIsReportedAndSkipped) {
  GameObject* loose = GameObject::Create("Loose");
  loose->AddComponent<HingeJoint>();
  Frames(2);
  EXPECT_TRUE(Logged(LogType::Warning, "Joint on Loose has no Rigidbody on its object"));

  Rigidbody* rb = Box("Box", {0.f, 0.f, 0.f});
  rb->SetUseGravity(false);
  // The bad force must be dropped whole. Had the NaN got into the velocity, the exact comparison
  // with zero after the next frame would fail.
  rb->AddForce({std::nanf(""), 0.f, 0.f});
  EXPECT_TRUE(Logged(LogType::Error, "Rigidbody.AddForce on Box: the value is not finite"));
  Frames(1);
  EXPECT_EQ(rb->Velocity(), glm::vec3(0.f));

  // Layers are bits of a 32-bit mask, so 40 has no bit to stand for it.
  Physics::IgnoreLayerCollision(40, 0);
  EXPECT_TRUE(Logged(LogType::Error, "layers must be 0..31, got 40 and 0"));
  EXPECT_TRUE(Physics::OverlapSphere({0.f, 0.f, 0.f}, -1.f).empty());
  EXPECT_TRUE(Logged(LogType::Error, "Physics::OverlapSphere: centre and radius must be finite"));
}

TEST_F(PhysicsTest, DebugDrawOutlinesEveryCollider) {
  std::vector<Physics::DebugLine> lines;
  Physics::CollectDebugLines(lines);
  EXPECT_TRUE(lines.empty());
  Ground();
  Box("Box", {0.f, 2.f, 0.f});
  Physics::CollectDebugLines(lines);
  // A lower bound, so that extra lines don't break the test.
  EXPECT_GE(lines.size(), 24u) << "two boxes of twelve edges";
}

TEST_F(PhysicsTest, SameSceneAndInputsGiveTheSameSimulation) {
  // Resets first, so both runs start alike whatever came before. It returns copies of the
  // positions, 11 from the doll and 6 from the boxes, because the second run's reset comes before
  // the comparison.
  auto run = [this] {
    Engine::Instance().ResetForTests();
    Ground();
    Ragdoll doll({0.f, 2.f, 0.f});
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < 6; ++i) boxes.push_back(Box("Box", {0.3f * i, 3.f + i, 1.f}));
    Advance(0.5);
    doll.bodies[1]->AddForce({0.f, 2.f, 25.f}, ForceMode::Impulse);
    Advance(2.0);
    std::vector<glm::vec3> poses;
    for (Rigidbody* rb : doll.bodies) poses.push_back(rb->transform()->Position());
    for (Rigidbody* rb : boxes) poses.push_back(rb->transform()->Position());
    return poses;
  };
  const auto first = run();
  const auto second = run();
  ASSERT_EQ(first.size(), second.size());
  // Exact equality is intended: a tolerance would hide small differences in the order of the
  // solver's work, which grow with time.
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "body " << i;
}

}  // namespace
}  // namespace engine
