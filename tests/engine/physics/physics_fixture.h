#pragma once
// Shared scenery for the physics tests: a contact spy, a mover, a ground and boxes, a ragdoll.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine::physics_testing {

// Records what the physics hands to one object, and can act from inside a callback.
class ContactSpy : public Component {
 public:
  void OnTriggerEnter(Collider* other) override {
    Note("enter:" + other->gameObject()->Name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider* other) override { Note("exit:" + other->gameObject()->Name()); }
  void OnCollisionEnter(const Collision& c) override {
    Note("hit:" + c.gameObject->Name());
    last = c;
  }
  void Note(const std::string& line) {
    log.push_back(line);
    if (mirror) mirror->push_back(line);
  }
  std::vector<std::string> log;
  std::shared_ptr<std::vector<std::string>> mirror;  // outlives the spy when its object is destroyed
  Collision last;
  std::function<void(Collider*)> onEnter;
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

}  // namespace engine::physics_testing
