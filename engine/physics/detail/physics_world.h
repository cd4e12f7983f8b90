#pragma once
// The Bullet world behind the physics components. Engine internal: game code uses physics.h.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/physics.h"

namespace engine {

class PhysicsWorld {
 public:
  static PhysicsWorld& Instance();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void Register(Collider* c);
  void Unregister(Collider* c, bool notify);
  void Register(Rigidbody* rb);
  void Unregister(Rigidbody* rb, bool reattach);
  void Register(Joint* j);
  void Unregister(Joint* j);

  void ColliderShapeChanged(Collider* c);
  void ColliderKindChanged(Collider* c);  // trigger flag
  void BodyTypeChanged(Rigidbody* rb);    // kinematic switch
  void BodyParamsChanged(Rigidbody* rb);  // gravity, damping, freeze, mass, detection
  void JointChanged(Joint* j);

  // Pushes every pending change and moved transform into Bullet.
  void Sync();
  void Step(float dt);

  int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, unsigned mask,
                    bool includeTriggers);
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance, unsigned mask,
               bool includeTriggers);

  glm::vec3 Gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g);
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  void SetDebugDraw(bool on) { debugDraw_ = on; }
  bool DebugDraw() const { return debugDraw_; }
  void CollectDebugLines(std::vector<Physics::DebugLine>& out);
  Physics::Stats GetStats() const;

  // What the broadphase filter and the queries know about one Bullet object.
  struct Info {
    Collider* collider = nullptr;  // own-object collider
    Rigidbody* body = nullptr;     // the body it belongs to (the object's owner, or the attached body)
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;
  };
  static Info InfoOf(const btCollisionObject* o);
  static Collider* ColliderOf(const btCollisionObject* o, int childIndex);

 private:
  PhysicsWorld();
  ~PhysicsWorld() = default;

  struct Pair {
    Collider* a = nullptr;  // lower serial first
    Collider* b = nullptr;
    std::uint64_t idA = 0, idB = 0;
    const btPersistentManifold* manifold = nullptr;  // valid only during the step that found it
    bool trigger = false;
    bool pendingEnter = false;
  };
  enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
  struct PendingEvent {
    EventKind kind;
    ObjectRef<Collider> a, b;
    std::uint64_t idA = 0, idB = 0;
    Collision forA, forB;
  };

  void CreateBulletWorld();
  void DestroyBulletWorld();
  void MaybeRecreate();

  Rigidbody* FindBody(Collider* c) const;
  void Attach(Collider* c);
  void Detach(Collider* c);
  void MakeOwnObject(Collider* c);
  void DestroyOwnObject(Collider* c);
  void WakeTouching(const btCollisionObject* o);
  void Freshen(Collider* c);
  void SettleFresh();
  void RebuildColliderShape(Collider* c);
  void RebuildBodyShape(Rigidbody* rb);
  void AddBodyToWorld(Rigidbody* rb);
  void RemoveBodyFromWorld(Rigidbody* rb);
  void ReaddOwnObject(Collider* c);
  void ApplyBodyParams(Rigidbody* rb);
  void TryBuild(Joint* j);
  void RemoveConstraint(Joint* j);

  void SyncBody(Rigidbody* rb);
  void SyncOwnObject(Collider* c);
  void WriteBack();
  void CollectContacts();
  void FillCollision(const Pair& p, Collision& forA, Collision& forB) const;
  void DispatchEvents();
  void Deliver(EventKind kind, Collider* self, Collider* other, const Collision* c,
               const ObjectRef<Collider>& otherRef);
  bool ShapeMoved(Rigidbody* rb) const;
  static bool BodyOrder(const Rigidbody* x, const Rigidbody* y);
  Pair* FindPair(std::uint64_t idA, std::uint64_t idB);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btIDebugDraw> drawer_;
  std::unique_ptr<btSphereShape> querySphere_;
  std::unique_ptr<btCollisionObject> queryObject_;
  bool worldUsed_ = false;

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;  // parents before children, so write-back keeps poses right
  std::vector<Joint*> joints_;
  std::vector<Collider*> fresh_;  // static objects awake for their first step
  bool readdAll_ = false;

  std::vector<Pair> pairs_;  // touching now, sorted by (idA, idB)
  std::vector<Pair> found_;
  std::vector<Pair> merged_;
  std::vector<PendingEvent> events_;
  std::vector<btCollisionShape*> retiredShapes_;  // scratch of RebuildBodyShape
  std::vector<Collider*> colliderScratch_;        // borrowed by Register and Unregister
  std::vector<std::pair<ObjectRef<Collider>, ObjectRef<Collider>>> exitScratch_;  // borrowed by Unregister
  std::deque<std::vector<ObjectRef<Component>>> targetStack_;
  int dispatchDepth_ = 0;
  bool stepping_ = false;
  bool syncing_ = false;

  std::array<std::uint32_t, 32> layerMatrix_{};
  glm::vec3 gravity_{0.f, -9.81f, 0.f};
  std::uint64_t nextSerial_ = 1;
  std::int64_t steps_ = 0;
  bool debugDraw_ = false;
};

}  // namespace engine
