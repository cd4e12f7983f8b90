#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Records what the physics hands to one object, and can act from inside a callback.
class ContactSpy : public Component {
 public:
  void OnTriggerEnter(Collider* other) override {
    log.push_back("enter:" + other->gameObject()->Name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider* other) override { log.push_back("exit:" + other->gameObject()->Name()); }
  void OnCollisionEnter(const Collision& c) override {
    log.push_back("hit:" + c.gameObject->Name());
    last = c;
    if (onHit) onHit(c);
  }
  std::vector<std::string> log;
  Collision last;
  std::function<void(Collider*)> onEnter;
  std::function<void(const Collision&)> onHit;
};

// Moves its object along +Z each fixed step, like the hero on the track; it may stand still a while.
class Mover : public Component {
 public:
  explicit Mover(float speed, double pauseFrom = 1e9, double pauseUntil = 1e9)
      : speed_(speed), pauseFrom_(pauseFrom), pauseUntil_(pauseUntil) {}
  void FixedUpdate() override {
    if (Time::GameTime() >= pauseFrom_ && Time::GameTime() < pauseUntil_) return;
    transform()->Translate({0.f, 0.f, speed_ * Time::DeltaTime()}, true);
  }

 private:
  float speed_;
  double pauseFrom_, pauseUntil_;
};

class PhysicsTest : public testing_support::EngineTest {
 protected:
  GameObject* Ground() {
    GameObject* g = GameObject::Create("Ground");
    g->GetTransform().SetPosition({0.f, -0.5f, 0.f});
    g->AddComponent<BoxCollider>(glm::vec3(40.f, 1.f, 40.f));
    return g;
  }
  Rigidbody* Box(const std::string& name, const glm::vec3& pos, bool kinematic = false) {
    GameObject* g = GameObject::Create(name);
    g->GetTransform().SetPosition(pos);
    g->AddComponent<BoxCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetIsKinematic(kinematic);
    return rb;
  }
  static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject()->Name());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(PhysicsTest, ABodyFallsAndComesToRestOnTheGround) {
  Ground();
  Rigidbody* box = Box("Box", {0.f, 5.f, 0.f});
  Advance(0.5);
  EXPECT_LT(box->transform()->Position().y, 4.f) << "gravity pulls it down";
  Advance(5.0);
  const glm::vec3 p = box->transform()->Position();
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
  box->AddForce({0.f, 50.f, 0.f}, ForceMode::Impulse);
  Advance(0.1);
  EXPECT_NEAR(box->transform()->Position().y, 0.5f, 1e-4f) << "forces on kinematic bodies are ignored";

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
  pusher->gameObject()->AddComponent<Mover>(3.f);
  Rigidbody* crate = Box("Crate", {0.f, 0.5f, 0.f});
  Advance(1.5);
  EXPECT_NEAR(pusher->transform()->Position().z, -2.f + 4.5f, 0.05f);
  EXPECT_GT(crate->transform()->Position().z, 1.2f) << "the crate was shoved ahead";
}

struct TriggerCase {
  const char* name;
  bool dynamicRunner = false;       // a dynamic capsule with velocity instead of a kinematic one
  bool colliderOnChild = false;     // the capsule sits on a child of the body
  bool destroyGateOnEnter = false;  // the gate destroys itself in its own enter handler
  bool disableGateInside = false;   // the gate is disabled while the runner is inside
  bool pauseInside = false;         // the runner stands still inside long enough to fall asleep
  bool runnerIsTrigger = false;
  bool noBody = false;              // neither side has a body: nothing to report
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
    Engine::Instance().ResetForTests();

    GameObject* gate = GameObject::Create("Gate");
    gate->GetTransform().SetPosition({0.f, 1.f, 0.f});
    gate->AddComponent<BoxCollider>(glm::vec3(4.f, 2.f, 0.5f))->SetIsTrigger(true);
    auto* gateSpy = gate->AddComponent<ContactSpy>();
    if (tc.destroyGateOnEnter) gateSpy->onEnter = [gate](Collider*) { Destroy(gate); };

    GameObject* runner = GameObject::Create("Runner");
    runner->GetTransform().SetPosition({0.f, 1.f, -4.f});
    Rigidbody* rb = tc.noBody ? nullptr : runner->AddComponent<Rigidbody>();
    GameObject* shapeHolder = runner;
    if (tc.colliderOnChild) shapeHolder = GameObject::Create("Capsule", runner);
    shapeHolder->AddComponent<CapsuleCollider>(0.5f, 2.f)->SetIsTrigger(tc.runnerIsTrigger);
    auto* runnerSpy = runner->AddComponent<ContactSpy>();
    ContactSpy* childSpy = tc.colliderOnChild ? shapeHolder->AddComponent<ContactSpy>() : nullptr;
    if (tc.dynamicRunner) {
      rb->SetUseGravity(false);
      rb->SetVelocity({0.f, 0.f, 4.f});
    } else {
      if (rb) rb->SetIsKinematic(true);
      runner->AddComponent<Mover>(4.f, tc.pauseInside ? 1.0 : 1e9, tc.pauseInside ? 4.0 : 1e9);
    }
    ObjectRef<ContactSpy> gateSpyRef = gateSpy;

    Advance(1.0);  // the front of the capsule reaches the gate after ~0.81 s
    if (tc.noBody) {
      Advance(3.0);
      EXPECT_TRUE(runnerSpy->log.empty());
      EXPECT_TRUE(gateSpy->log.empty());
      continue;
    }
    ASSERT_FALSE(runnerSpy->log.empty()) << "inside the gate by now";
    const std::string other = tc.colliderOnChild ? "Capsule" : "Runner";
    if (tc.disableGateInside) gate->SetActive(false);
    if (tc.pauseInside) {
      Advance(2.5);
      EXPECT_TRUE(rb->IsSleeping()) << "an idle kinematic body sleeps";
      EXPECT_EQ(runnerSpy->log, (std::vector<std::string>{"enter:Gate"})) << "sleeping is not leaving";
      Advance(0.8);
    }
    Advance(2.2);

    EXPECT_EQ(runnerSpy->log, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
    if (childSpy) {
      EXPECT_EQ(childSpy->log, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
    }
    if (tc.destroyGateOnEnter) {
      EXPECT_FALSE(gateSpyRef) << "the gate is gone";
    } else {
      EXPECT_EQ(gateSpy->log, (std::vector<std::string>{"enter:" + other, "exit:" + other}));
    }
  }
}

TEST_F(PhysicsTest, ABodyAsleepInsideATriggerStaysInside) {
  Ground();
  GameObject* zone = GameObject::Create("Zone");
  zone->GetTransform().SetPosition({0.f, 1.f, 0.f});
  zone->AddComponent<BoxCollider>(glm::vec3(6.f, 2.f, 6.f))->SetIsTrigger(true);
  Rigidbody* box = Box("Box", {0.f, 1.5f, 0.f});
  auto* spy = box->gameObject()->AddComponent<ContactSpy>();
  Advance(6.0);
  ASSERT_TRUE(box->IsSleeping());
  EXPECT_EQ(spy->log, (std::vector<std::string>{"enter:Zone", "hit:Ground"}));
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
  const Collision& c = boxSpy->last;
  EXPECT_EQ(c.rigidbody, nullptr) << "the ground is static";
  ASSERT_GT(c.contactCount, 0);
  EXPECT_GT(c.contacts[0].normal.y, 0.9f) << "the normal points from the ground to the box";
  EXPECT_GT(c.relativeVelocity.y, 3.f) << "the ground comes up at the falling box";
  EXPECT_EQ(groundSpy->last.rigidbody, box);
  EXPECT_LT(groundSpy->last.contacts[0].normal.y, -0.9f);
}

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
  body->gameObject()->SetLayer(stuff);

  struct Case {
    const char* name;
    glm::vec3 center;
    float radius;
    unsigned mask;
    bool triggers;
    std::vector<std::string> expected;
  };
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

TEST_F(PhysicsTest, SizeAndTransformChangesTakeEffectAtOnce) {
  GameObject* cap = GameObject::Create("Capsule");
  auto* capsule = cap->AddComponent<CapsuleCollider>(0.5f, 2.f);
  GameObject* box = GameObject::Create("Box");
  box->GetTransform().SetPosition({10.f, 0.f, 0.f});
  box->AddComponent<BoxCollider>();
  Rigidbody* body = Box("Body", {-10.f, 0.f, 0.f});
  body->SetUseGravity(false);
  auto near = [](const glm::vec3& p) { return !Physics::OverlapSphere(p, 0.05f).empty(); };

  EXPECT_FALSE(near({0.8f, 0.f, 0.f}));
  capsule->SetRadius(1.f);
  EXPECT_TRUE(near({0.8f, 0.f, 0.f})) << "capsule radius 0.5 -> 1.0";
  EXPECT_FALSE(near({0.f, 1.8f, 0.f}));
  capsule->SetHeight(4.f);
  EXPECT_TRUE(near({0.f, 1.8f, 0.f})) << "capsule height";

  EXPECT_FALSE(near({11.2f, 0.f, 0.f}));
  box->GetTransform().SetLocalScale(glm::vec3(3.f));
  EXPECT_TRUE(near({11.2f, 0.f, 0.f})) << "box scaled by 3";
  box->GetTransform().SetPosition({20.f, 0.f, 0.f});
  EXPECT_FALSE(near({11.2f, 0.f, 0.f})) << "a moved static collider leaves its old place";
  EXPECT_TRUE(near({21.2f, 0.f, 0.f}));

  EXPECT_FALSE(near({-11.2f, 0.f, 0.f}));
  body->gameObject()->GetComponent<BoxCollider>()->SetSize(glm::vec3(3.f));
  EXPECT_TRUE(near({-11.2f, 0.f, 0.f})) << "a body's box resized";
  body->gameObject()->GetComponent<BoxCollider>()->SetCenter({0.f, 5.f, 0.f});
  EXPECT_TRUE(near({-10.f, 5.f, 0.f})) << "a body's box moved off centre";

  capsule->SetEnabled(false);
  EXPECT_FALSE(near({0.8f, 0.f, 0.f})) << "a disabled collider is gone";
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

  Physics::IgnoreLayerCollision(0, stuff);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(stuff, 0));
  Advance(1.5);
  Physics::IgnoreLayerCollision(0, stuff, false);
  EXPECT_LT(faller->transform()->Position().y, -2.f) << "fell through the ground";
  EXPECT_TRUE(spy->log.empty()) << "and passed the zone unseen";
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOnTheMask) {
  Ground();
  GameObject* block = GameObject::Create("Block");
  block->SetLayer(Layers::NameToLayer("LevelStuff"));
  block->GetTransform().SetPosition({0.f, 1.f, 0.f});
  block->AddComponent<BoxCollider>(glm::vec3(2.f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 0.f}, {0.f, -2.f, 0.f}, hit));
  EXPECT_EQ(hit.collider->gameObject()->Name(), "Block");
  EXPECT_NEAR(hit.distance, 8.f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, hit, 100.f, Layers::Mask({"Default"})));
  EXPECT_EQ(hit.collider->gameObject()->Name(), "Ground");
  EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, hit, 5.f)) << "out of reach";
  EXPECT_FALSE(Physics::Raycast({0.f, 10.f, 0.f}, {0.f, 0.f, 0.f}, hit)) << "no direction";
}

TEST_F(PhysicsTest, TimeScaleZeroPausesTheSimulation) {
  Ground();
  Rigidbody* box = Box("Box", {0.f, 5.f, 0.f});
  Advance(0.2);
  const glm::vec3 before = box->transform()->Position();
  Time::SetTimeScale(0.f);
  Advance(1.0);
  EXPECT_EQ(box->transform()->Position(), before);
  Time::SetTimeScale(1.f);
  Advance(0.2);
  EXPECT_LT(box->transform()->Position().y, before.y);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirOwnRule) {
  struct Case {
    ForceMode mode;
    float expectedDv;  // for a push of 10 on a body of mass 2 over one 0.02 s step
  };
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
    Frames(1, 0.02f);
    EXPECT_NEAR(rb->Velocity().x, c.expectedDv, 1e-4f) << "a force lasts one step";
  }
}

TEST_F(PhysicsTest, ContinuousDetectionStopsFastSmallBodiesAtThinWalls) {
  struct Case {
    CollisionDetectionMode mode;
    bool passesThrough;
  };
  for (const Case& c : {Case{CollisionDetectionMode::Discrete, true}, Case{CollisionDetectionMode::Continuous, false}}) {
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

TEST_F(PhysicsTest, BadInputIsReportedAndSkipped) {
  GameObject* loose = GameObject::Create("Loose");
  loose->AddComponent<HingeJoint>();
  Frames(2);
  EXPECT_TRUE(Logged(LogType::Warning, "Joint on Loose has no Rigidbody on its object"));

  Rigidbody* rb = Box("Box", {0.f, 0.f, 0.f});
  rb->SetUseGravity(false);
  rb->AddForce({std::nanf(""), 0.f, 0.f});
  EXPECT_TRUE(Logged(LogType::Error, "Rigidbody.AddForce on Box: the value is not finite"));
  Frames(1);
  EXPECT_EQ(rb->Velocity(), glm::vec3(0.f));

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
  EXPECT_GE(lines.size(), 24u) << "two boxes of twelve edges";
}

// The hero's ragdoll: 11 bodies nested like a skeleton, with cone-twist joints and hinged elbows and knees.
// Each limb's origin sits on its joint; its shape hangs off that point.
struct Ragdoll {
  std::vector<Rigidbody*> bodies;
  struct Link {
    Joint* joint;
    Rigidbody* other;
    glm::vec3 pivotOnOther;  // the pivot in the other body's space, at build time
  };
  std::vector<Link> links;

  Rigidbody* Part(const char* name, Rigidbody* parent, const glm::vec3& worldPos) {
    GameObject* g = GameObject::Create(name, parent ? parent->gameObject() : nullptr);
    g->GetTransform().SetPosition(worldPos);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetMass(3.f);
    rb->SetAngularDrag(0.5f);
    bodies.push_back(rb);
    return rb;
  }
  template <class J>
  J* Connect(Rigidbody* child, Rigidbody* parent, const glm::vec3& axis, const glm::vec3& anchor = glm::vec3(0.f)) {
    auto* j = child->gameObject()->AddComponent<J>();
    j->SetAxis(axis);
    j->SetAnchor(anchor);
    j->SetConnectedBody(parent);
    const glm::vec3 pivot = child->transform()->TransformPoint(anchor);
    links.push_back({j, parent, parent->transform()->InverseTransformPoint(pivot)});
    return j;
  }
  static void Capsule(Rigidbody* rb, float radius, float height, CapsuleCollider::Axis axis, const glm::vec3& center) {
    rb->gameObject()->AddComponent<CapsuleCollider>(radius, height, axis)->SetCenter(center);
  }

  explicit Ragdoll(const glm::vec3& at) {
    using A = CapsuleCollider::Axis;
    Rigidbody* pelvis = Part("Pelvis", nullptr, at);
    pelvis->gameObject()->AddComponent<BoxCollider>(glm::vec3(0.6f, 0.4f, 0.3f));
    Rigidbody* chest = Part("Chest", pelvis, at + glm::vec3(0, 0.4f, 0));
    chest->gameObject()->AddComponent<BoxCollider>(glm::vec3(0.6f, 0.4f, 0.3f));
    Rigidbody* head = Part("Head", chest, at + glm::vec3(0, 0.65f, 0));
    head->gameObject()->AddComponent<SphereCollider>(0.2f)->SetCenter({0.f, 0.2f, 0.f});
    Connect<CharacterJoint>(chest, pelvis, {0, 1, 0}, {0, -0.2f, 0});
    Connect<CharacterJoint>(head, chest, {0, 1, 0});
    for (float side : {-1.f, 1.f}) {
      Rigidbody* upper = Part(side < 0 ? "UpperArmL" : "UpperArmR", chest, at + glm::vec3(side * 0.32f, 0.5f, 0));
      Capsule(upper, 0.08f, 0.4f, A::X, {side * 0.2f, 0.f, 0.f});
      Rigidbody* lower = Part(side < 0 ? "ForearmL" : "ForearmR", upper, at + glm::vec3(side * 0.72f, 0.5f, 0));
      Capsule(lower, 0.07f, 0.4f, A::X, {side * 0.2f, 0.f, 0.f});
      Connect<CharacterJoint>(upper, chest, {side, 0, 0});
      Connect<HingeJoint>(lower, upper, {0, 0, 1})->SetLimits(true, -5.f, 120.f);
      Rigidbody* thigh = Part(side < 0 ? "ThighL" : "ThighR", pelvis, at + glm::vec3(side * 0.18f, -0.2f, 0));
      Capsule(thigh, 0.1f, 0.45f, A::Y, {0.f, -0.22f, 0.f});
      Rigidbody* shin = Part(side < 0 ? "ShinL" : "ShinR", thigh, at + glm::vec3(side * 0.18f, -0.65f, 0));
      Capsule(shin, 0.09f, 0.45f, A::Y, {0.f, -0.22f, 0.f});
      Connect<CharacterJoint>(thigh, pelvis, {0, -1, 0});
      Connect<HingeJoint>(shin, thigh, {1, 0, 0})->SetLimits(true, -120.f, 5.f);
    }
  }
};

TEST_F(PhysicsTest, RagdollDroppedOnTheGroundSettlesWithoutExploding) {
  Ground();
  Ragdoll doll({0.f, 2.f, 0.f});
  ASSERT_EQ(doll.bodies.size(), 11u);
  Frames(1);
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
  for (const auto& link : doll.links) {
    SCOPED_TRACE(link.joint->gameObject()->Path());
    const glm::vec3 onChild = link.joint->transform()->TransformPoint(link.joint->Anchor());
    const glm::vec3 onParent = link.other->transform()->TransformPoint(link.pivotOnOther);
    EXPECT_LT(glm::length(onChild - onParent), 0.05f) << "the joint holds together";
  }
}

TEST_F(PhysicsTest, SameSceneAndInputsGiveTheSameSimulation) {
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
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "body " << i;
}

TEST_F(PhysicsTest, DisablingABodyLeavesItsCollidersStaticAndTheJointWaits) {
  Ground();
  Rigidbody* a = Box("A", {0.f, 3.f, 0.f});
  Rigidbody* b = Box("B", {0.f, 4.f, 0.f});
  auto* hinge = b->gameObject()->AddComponent<HingeJoint>();
  hinge->SetConnectedBody(a);
  hinge->SetAnchor({0.f, -0.5f, 0.f});
  Frames(1);
  EXPECT_TRUE(hinge->IsBuilt());
  a->SetEnabled(false);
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
