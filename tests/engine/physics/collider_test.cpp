/*
 * Runs small physics scenes and checks which contacts colliders report and how queries see them. A
 * typical test builds objects, attaches a ContactSpy, lets simulated time pass with Advance, then
 * compares the spy's log, whose entries read "enter:", "exit:" or "hit:" plus the other object's
 * name. Order and count both matter in these logs. The rest change shapes, transforms, parents or
 * layers and probe the result with overlaps and rays.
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

// One variation of the gate scene. The flags default to false, so a case names just what differs
// from a kinematic runner with its capsule on the body's own object.
struct TriggerCase {
  const char* name;
  bool dynamicRunner = false;       // a dynamic capsule with velocity instead of a kinematic one
  bool colliderOnChild = false;     // the capsule sits on a child of the body
  bool destroyGateOnEnter = false;  // the gate destroys itself in its own enter handler
  bool disableGateInside = false;   // the gate is disabled while the runner is inside
  bool pauseInside = false;         // the runner stands still inside long enough to fall asleep
  bool runnerIsTrigger = false;
  bool noBody = false;  // neither side has a body: nothing to report
};

TEST_F(PhysicsTest, TriggerReportsOneEnterAndOneExitAsACapsulePassesThrough) {
  const TriggerCase kCases[] = {
      {.name = "kinematic runner"},
      {.name = "dynamic runner", .dynamicRunner = true},
      {.name = "collider on a child of the body", .colliderOnChild = true},
      {.name = "gate destroyed in its own enter handler", .destroyGateOnEnter = true},
      {.name = "gate disabled while the runner is inside", .disableGateInside = true},
      {.name = "runner asleep inside for a while", .pauseInside = true},
      {.name = "two triggers", .runnerIsTrigger = true},
      {.name = "no body on either side", .noBody = true},
  };
  for (const TriggerCase& tc : kCases) {
    SCOPED_TRACE(tc.name);
    // Clears the objects of the previous case; otherwise an old gate or runner could add contacts
    // to this one.
    Engine::Instance().ResetForTests();

    GameObject* gate = GameObject::Create("Gate");
    gate->GetTransform().SetPosition({0.f, 1.f, 0.f});
    // The gate is 0.5 deep around z = 0, so its near face is at z = -0.25. The runner's capsule
    // front starts at -4 + 0.5 = -3.5, leaving 3.25 units to cover at speed 4, or about 0.81 s.
    gate->AddComponent<BoxCollider>(glm::vec3(4.f, 2.f, 0.5f))->SetIsTrigger(true);
    auto* gateSpy = gate->AddComponent<ContactSpy>();
    // The log is held through a shared pointer so that it can still be read after the gate and its
    // spy have been destroyed.
    auto gateLog = std::make_shared<std::vector<std::string>>();
    gateSpy->mirror = gateLog;
    if (tc.destroyGateOnEnter) gateSpy->onEnter = [gate](Collider*) { Destroy(gate); };

    GameObject* runner = GameObject::Create("Runner");
    runner->GetTransform().SetPosition({0.f, 1.f, -4.f});
    Rigidbody* rb = tc.noBody ? nullptr : runner->AddComponent<Rigidbody>();
    GameObject* shapeHolder = runner;
    // The gate then reports the name of the object holding the collider, "Capsule", while enter
    // and exit must reach the spies on both the body's object and the child.
    if (tc.colliderOnChild) shapeHolder = GameObject::Create("Capsule", runner);
    shapeHolder->AddComponent<CapsuleCollider>(0.5f, 2.f)->SetIsTrigger(tc.runnerIsTrigger);
    auto* runnerSpy = runner->AddComponent<ContactSpy>();
    ContactSpy* childSpy = tc.colliderOnChild ? shapeHolder->AddComponent<ContactSpy>() : nullptr;
    if (tc.dynamicRunner) {
      rb->SetUseGravity(false);
      rb->SetVelocity({0.f, 0.f, 4.f});
    } else {
      if (rb) rb->SetIsKinematic(true);
      // The runner stops only in the pause case; 1e9 lies far beyond the few seconds that a case
      // simulates.
      runner->AddComponent<Mover>(4.f, tc.pauseInside ? 1.0 : 1e9, tc.pauseInside ? 4.0 : 1e9);
    }
    // This reference turns false once the spy is destroyed, whereas the raw gateSpy pointer would
    // dangle in the case that destroys the gate.
    ObjectRef<ContactSpy> gateSpyRef = gateSpy;

    Advance(1.0);  // the front of the capsule reaches the gate after ~0.81 s
    if (tc.noBody) {
      // After 4 s in total the runner has moved 16 units, from z = -4 to z = 12, so it has gone
      // right through the gate and the empty logs mean something.
      Advance(3.0);
      EXPECT_TRUE(runnerSpy->log.empty());
      EXPECT_TRUE(gateSpy->log.empty());
      // The checks below expect contacts and may use rb, which is null in this case.
      continue;
    }
    ASSERT_FALSE(runnerSpy->log.empty()) << "inside the gate by now";
    const std::string other = tc.colliderOnChild ? "Capsule" : "Runner";
    // At 1.0 s the runner's centre is at about z = 0, inside the gate. Deactivating the gate now
    // has to produce the exit, which both sides receive.
    if (tc.disableGateInside) gate->SetActive(false);
    if (tc.pauseInside) {
      Advance(2.5);
      EXPECT_TRUE(rb->IsSleeping()) << "an idle kinematic body sleeps";
      EXPECT_EQ(runnerSpy->log, (std::vector<std::string>{"enter:Gate"})) << "sleeping is not leaving";
      Advance(0.8);
    }
    Advance(2.2);

    // The exact list also rules out repeated enters while the runner is inside.
    EXPECT_EQ(runnerSpy->log, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
    if (childSpy) {
      EXPECT_EQ(childSpy->log, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
    }
    if (tc.destroyGateOnEnter) {
      EXPECT_FALSE(gateSpyRef) << "the gate is gone";
      // A destroyed gate gets no exit of its own, though the runner still does; a merely disabled
      // gate is told, as the other branch requires.
      EXPECT_EQ(*gateLog, (std::vector<std::string>{"enter:" + other})) << "a dying object is not told";
    } else {
      EXPECT_EQ(*gateLog, (std::vector<std::string>{"enter:" + other, "exit:" + other}));
    }
  }
}

// A sleeping body does not move, so the overlap has to be noticed from the trigger's side: first
// when it is moved over the body, then when it is switched off and on.
TEST_F(PhysicsTest, ATriggerSwitchedOnAroundASleepingBodyReportsIt) {
  Ground();
  Rigidbody* box = Box("Box", {0.f, 0.5f, 0.f});
  auto* spy = box->gameObject()->AddComponent<ContactSpy>();
  Advance(4.0);
  ASSERT_TRUE(box->IsSleeping());
  GameObject* zone = GameObject::Create("Zone");
  // Starts 20 units away so that the zone first exists without touching the box.
  zone->GetTransform().SetPosition({20.f, 1.f, 0.f});
  zone->AddComponent<BoxCollider>(glm::vec3(3.f))->SetIsTrigger(true);
  Advance(0.5);
  zone->GetTransform().SetPosition({0.f, 1.f, 0.f});  // moved over the sleeping box
  Advance(0.5);
  EXPECT_EQ(spy->log, (std::vector<std::string>{"hit:Ground", "enter:Zone"}));
  zone->SetActive(false);
  // No time is simulated between the two calls, yet both must count: the log gains an exit and
  // then a second enter.
  zone->SetActive(true);  // off and on again: a fresh enter
  Advance(0.5);
  EXPECT_EQ(spy->log, (std::vector<std::string>{"hit:Ground", "enter:Zone", "exit:Zone", "enter:Zone"}));
  EXPECT_TRUE(box->IsSleeping()) << "triggers never wake what they report";
}

TEST_F(PhysicsTest, ABodyAsleepInsideATriggerStaysInside) {
  Ground();
  GameObject* zone = GameObject::Create("Zone");
  zone->GetTransform().SetPosition({0.f, 1.f, 0.f});
  // The zone covers y from 0 to 2 and z from -3 to 3. The box starts inside it at y = 1.5 and
  // lands later, which is why the enter precedes the ground hit.
  zone->AddComponent<BoxCollider>(glm::vec3(6.f, 2.f, 6.f))->SetIsTrigger(true);
  Rigidbody* box = Box("Box", {0.f, 1.5f, 0.f});
  auto* spy = box->gameObject()->AddComponent<ContactSpy>();
  Advance(6.0);
  ASSERT_TRUE(box->IsSleeping());
  EXPECT_EQ(spy->log, (std::vector<std::string>{"enter:Zone", "hit:Ground"}));
  // A push along z wakes the box and carries it over the zone's edge at z = 3, giving the one
  // exit. An exit logged before this push would mean that falling asleep had been taken for
  // leaving.
  box->AddForce({0.f, 0.f, 12.f}, ForceMode::VelocityChange);
  Advance(2.0);
  EXPECT_EQ(spy->log, (std::vector<std::string>{"enter:Zone", "hit:Ground", "exit:Zone"}));
}

TEST_F(PhysicsTest, HandlersMayDestroyEitherObjectAtOnce) {
  // The runner is freed inside the gate's handler: the runner side of the same contact is skipped and
  // the gate sees it leave at once.
  GameObject* gate = GameObject::Create("Gate");
  gate->AddComponent<SphereCollider>(1.f)->SetIsTrigger(true);
  auto* gateSpy = gate->AddComponent<ContactSpy>();
  GameObject* runner = GameObject::Create("Runner");
  runner->GetTransform().SetPosition({0.f, 0.f, -3.f});
  runner->AddComponent<SphereCollider>(0.5f);
  runner->AddComponent<Rigidbody>()->SetIsKinematic(true);
  runner->AddComponent<Mover>(5.f);
  // DestroyImmediate frees the runner while its contact is still being reported, so the dispatch
  // must not touch the runner afterwards. The gate survives, which keeps gateSpy valid for the
  // checks.
  gateSpy->onEnter = [](Collider* other) { DestroyImmediate(other->gameObject()); };
  Advance(1.0);
  EXPECT_EQ(gateSpy->log, (std::vector<std::string>{"enter:Runner", "exit:Runner"}));
  EXPECT_EQ(GameObject::FindPath("Runner"), nullptr);
}

TEST_F(PhysicsTest, SolidContactReportsCollisionEnterOnBothSidesOnce) {
  GameObject* ground = Ground();
  auto* groundSpy = ground->AddComponent<ContactSpy>();
  Rigidbody* box = Box("Box", {0.f, 3.f, 0.f});
  auto* boxSpy = box->gameObject()->AddComponent<ContactSpy>();
  Advance(3.0);
  EXPECT_EQ(boxSpy->log, (std::vector<std::string>{"hit:Ground"}));
  EXPECT_EQ(groundSpy->log, (std::vector<std::string>{"hit:Box"}));
  // The spy's last collision is seen from the box: rigidbody is the other side's body, null for
  // the static ground, and relativeVelocity is the other side's motion relative to the box, hence
  // upward.
  const Collision& c = boxSpy->last;
  EXPECT_EQ(c.rigidbody, nullptr) << "the ground is static";
  ASSERT_GT(c.contactCount, 0);
  EXPECT_GT(c.contacts[0].normal.y, 0.9f) << "the normal points from the ground to the box";
  EXPECT_GT(c.relativeVelocity.y, 3.f) << "the ground comes up at the falling box";
  EXPECT_EQ(groundSpy->last.rigidbody, box);
  // From the ground's side the same contact has its normal reversed.
  EXPECT_LT(groundSpy->last.contacts[0].normal.y, -0.9f);
}

// Each change is followed directly by a query with no simulated time between them, so a setter or
// transform change that waited for the next step would fail here.
TEST_F(PhysicsTest, SizeAndTransformChangesTakeEffectAtOnce) {
  GameObject* cap = GameObject::Create("Capsule");
  auto* capsule = cap->AddComponent<CapsuleCollider>(0.5f, 2.f);
  GameObject* box = GameObject::Create("Box");
  box->GetTransform().SetPosition({10.f, 0.f, 0.f});
  box->AddComponent<BoxCollider>();
  Rigidbody* body = Box("Body", {-10.f, 0.f, 0.f});
  body->SetUseGravity(false);
  // A tiny probe of radius 0.05, so the answer flips close to the surface: at x = 0.8 it misses a
  // capsule of radius 0.5 and lies inside one of radius 1.
  auto near = [](const glm::vec3& p) { return !Physics::OverlapSphere(p, 0.05f).empty(); };

  EXPECT_FALSE(near({0.8f, 0.f, 0.f}));
  capsule->SetRadius(1.f);
  EXPECT_TRUE(near({0.8f, 0.f, 0.f})) << "capsule radius 0.5 -> 1.0";
  EXPECT_FALSE(near({0.f, 1.8f, 0.f}));
  // Height includes the round caps: at height 2 the capsule ends at y = 1, at height 4 it ends at
  // y = 2 and covers the probe at 1.8.
  capsule->SetHeight(4.f);
  EXPECT_TRUE(near({0.f, 1.8f, 0.f})) << "capsule height";

  EXPECT_FALSE(near({11.2f, 0.f, 0.f}));
  box->GetTransform().SetLocalScale(glm::vec3(3.f));
  EXPECT_TRUE(near({11.2f, 0.f, 0.f})) << "box scaled by 3";
  box->GetTransform().SetPosition({20.f, 0.f, 0.f});
  EXPECT_FALSE(near({11.2f, 0.f, 0.f})) << "a moved static collider leaves its old place";
  EXPECT_TRUE(near({21.2f, 0.f, 0.f}));

  EXPECT_FALSE(near({-11.2f, 0.f, 0.f}));
  // A box of size 3 centred at x = -10 reaches x = -11.5, which takes in the probe at -11.2.
  body->gameObject()->GetComponent<BoxCollider>()->SetSize(glm::vec3(3.f));
  EXPECT_TRUE(near({-11.2f, 0.f, 0.f})) << "a body's box resized";
  body->gameObject()->GetComponent<BoxCollider>()->SetCenter({0.f, 5.f, 0.f});
  EXPECT_TRUE(near({-10.f, 5.f, 0.f})) << "a body's box moved off centre";

  capsule->SetEnabled(false);
  EXPECT_FALSE(near({0.8f, 0.f, 0.f})) << "a disabled collider is gone";
}

TEST_F(PhysicsTest, ColliderMovedUnderABodyTravelsWithIt) {
  Rigidbody* carrier = Box("Carrier", {0.f, 0.f, 0.f});
  carrier->SetUseGravity(false);
  GameObject* tag = GameObject::Create("Tag");
  tag->GetTransform().SetPosition({0.f, 0.f, 5.f});
  tag->AddComponent<SphereCollider>(0.3f)->SetIsTrigger(true);
  Frames(2);
  EXPECT_EQ(tag->GetComponent<SphereCollider>()->AttachedRigidbody(), nullptr);
  // Parenting alone must move the collider from having no body to belonging to the carrier;
  // nothing is called on the collider itself. The carrier is at the origin, so the tag's local and
  // world positions agree.
  tag->GetTransform().SetParent(carrier->transform());
  Frames(2);
  EXPECT_EQ(tag->GetComponent<SphereCollider>()->AttachedRigidbody(), carrier);
  carrier->SetVelocity({10.f, 0.f, 0.f});
  Advance(1.0);
  // The old place must be empty and the new one occupied, which shows that the shape moved along
  // with the transform.
  EXPECT_EQ(Names(Physics::OverlapSphere({0.f, 0.f, 5.f}, 0.1f)), std::vector<std::string>{});
  EXPECT_EQ(Names(Physics::OverlapSphere(tag->GetTransform().Position(), 0.1f)), std::vector<std::string>{"Tag"});
  EXPECT_GT(tag->GetTransform().Position().x, 8.f);
}

TEST_F(PhysicsTest, IgnoredLayerPairsNeitherCollideNorTrigger) {
  const int stuff = Layers::NameToLayer("LevelStuff");
  Ground();
  Rigidbody* faller = Box("Faller", {0.f, 2.f, 0.f});
  faller->gameObject()->SetLayer(stuff);
  GameObject* zone = GameObject::Create("Zone");
  zone->GetTransform().SetPosition({0.f, -3.f, 0.f});
  zone->AddComponent<BoxCollider>(glm::vec3(4.f))->SetIsTrigger(true);
  auto* spy = faller->gameObject()->AddComponent<ContactSpy>();

  // The pair is symmetric: it is set as (0, stuff) and read back as (stuff, 0).
  Physics::IgnoreLayerCollision(0, stuff);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(stuff, 0));
  Advance(1.5);
  // Layer pairs belong to Physics and not to an object in the scene, so the test undoes its own
  // change.
  Physics::IgnoreLayerCollision(0, stuff, false);
  // The zone spans y from -5 to -1, so below -2 the box has already entered it and an empty log is
  // meaningful.
  EXPECT_LT(faller->transform()->Position().y, -2.f) << "fell through the ground";
  EXPECT_TRUE(spy->log.empty()) << "and passed the zone unseen";
}

TEST_F(PhysicsTest, MeshCollidersCarryBodiesAndAnswerQueries) {
  // A 20 x 20 floor of two triangles, and a convex box hull dropped on it.
  const std::vector<glm::vec3> quad = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  GameObject* floor = GameObject::Create("Floor");
  // Both triangles are wound so that their normals point up, towards the ray and the falling
  // crate.
  floor->AddComponent<MeshCollider>(quad, std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
  std::vector<glm::vec3> cube;
  // The bits of i choose the signs of x, y and z: i = 5 has bits 0 and 2 set and gives (0.5, -0.5,
  // 0.5).
  for (int i = 0; i < 8; ++i) cube.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  GameObject* crate = GameObject::Create("Crate");
  crate->GetTransform().SetPosition({2.f, 3.f, 0.f});
  // The final argument asks for a convex hull. The nine indices name all eight corners and repeat
  // 0 to complete the last triple; they do not describe the faces of the cube.
  crate->AddComponent<MeshCollider>(cube, std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 0}, true);
  auto* rb = crate->AddComponent<Rigidbody>();

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-3.f, 5.f, 1.f}, {0.f, -1.f, 0.f}, hit));
  EXPECT_EQ(hit.collider->gameObject()->Name(), "Floor");
  EXPECT_NEAR(hit.distance, 5.f, 1e-3f);
  // Scaling z by 0.1 shrinks the floor's reach from 10 to 1 unit on either side, so a ray at z = 2
  // now misses.
  floor->GetTransform().SetLocalScale({1.f, 1.f, 0.1f});
  EXPECT_FALSE(Physics::Raycast({-3.f, 5.f, 2.f}, {0.f, -1.f, 0.f}, hit)) << "scaled to 1 unit deep";

  floor->GetTransform().SetLocalScale(glm::vec3(1.f));
  Advance(4.0);
  // The crate's half height is 0.5, so its centre rests at that height above the floor at y = 0.
  EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_TRUE(rb->IsSleeping());

  // The cube has vertices 0 to 7, so index 9 is refused with an error and the crate is left
  // without a shape. It was asleep, so the change must also wake it for it to fall.
  crate->GetComponent<MeshCollider>()->SetMesh(cube, {0, 1, 9});
  Advance(1.0);
  EXPECT_TRUE(Logged(LogType::Error, "MeshCollider on Crate has an index past the last vertex"));
  EXPECT_LT(crate->GetTransform().Position().y, -1.f) << "a broken mesh collides with nothing";
}

}  // namespace
}  // namespace engine
