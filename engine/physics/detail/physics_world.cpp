/*
 * Keeps a Bullet world in step with the scene's bodies, colliders and joints, and turns its
 * contacts into enter and exit callbacks. Solid colliders under a body are merged into that body's
 * shape; static colliders and triggers get a collision object of their own. A step runs Sync to
 * bring scene changes into Bullet, then the simulation, WriteBack, CollectContacts and
 * DispatchEvents, in that order. Queries call Sync too, so they see changes made since the last
 * step. The lists hold plain pointers, so whatever is registered must unregister before it is
 * freed.
 */
#include "engine/physics/detail/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/detail/bullet_pool.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

constexpr int kColliderTag = 1;  // user pointer is the Collider that owns the object
constexpr int kBodyTag = 2;      // user pointer is the Rigidbody
// Kinematic bodies that stood still this many steps go to sleep, so idle walls cost no broadphase time.
constexpr int kKinematicSleepSteps = 2;

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// glm's constructor takes w first, Bullet's takes it last.
glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
btTransform Pose(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }

glm::vec3 AbsScale(const Transform& t) { return glm::abs(t.LossyScale()); }

// World pose of a collider's shape: the object's pose moved by the scaled centre.
btTransform ColliderPose(Collider* c) {
  // A btTransform holds no scale: TransformPoint applies it to the centre here, and the shape's
  // size already has it from CreateShape.
  Transform* t = c->transform();
  return Pose(t->TransformPoint(c->Center()), t->Rotation());
}

// A pair is filtered as it enters Bullet's pair cache and is not asked about again while it stays
// there. A change of layer or of body kind therefore needs the object removed from the world and
// added again.
class LayerFilter : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(const PhysicsWorld& w) : world_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!o0 || !o1 || o0->getUserIndex() == 0 || o1->getUserIndex() == 0) return false;
    const PhysicsWorld::Info a = PhysicsWorld::InfoOf(o0);
    const PhysicsWorld::Info b = PhysicsWorld::InfoOf(o1);
    if (a.body && a.body == b.body) return false;  // a body's own triggers never see it
    if (!world_.LayersCollide(a.layer, b.layer)) return false;
    // Triggers need a body on one side (kinematic counts); solid contacts need a dynamic one.
    if (a.trigger || b.trigger) return a.body || b.body;
    // Two kinematic bodies, or a kinematic one against a static wall, give no solid contact, as
    // neither could be pushed.
    return a.dynamic || b.dynamic;
  }

 private:
  const PhysicsWorld& world_;
};

// Passes Bullet's debug lines to the vector that CollectDebugLines lends it for one call. With no
// vector set, lines are dropped.
class LineCollector : public btIDebugDraw {
 public:
  std::vector<Physics::DebugLine>* out = nullptr;
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    if (out) out->push_back({ToGlm(from), ToGlm(to), ToGlm(color)});
  }
  void drawContactPoint(const btVector3& p, const btVector3& n, btScalar, int, const btVector3& color) override {
    drawLine(p, p + n * 0.2f, color);
  }
  void reportErrorWarning(const char* text) override { Log::Warning(std::string("Physics: ") + text); }
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  int mode_ = DBG_DrawWireframe;
};

std::string NameOf(const Component* c) { return c && c->gameObject() ? c->gameObject()->Path() : std::string("?"); }

}  // namespace

// Parents before children, then by age; the keys are unique, so the order is the same every run.
bool PhysicsWorld::BodyOrder(const Rigidbody* x, const Rigidbody* y) {
  return x->depth_ != y->depth_ ? x->depth_ < y->depth_ : x->serial_ < y->serial_;
}

PhysicsWorld& PhysicsWorld::Instance() {
  // Never destroyed: colliders freed during exit still unregister from it.
  static PhysicsWorld* w = new PhysicsWorld;
  return *w;
}

PhysicsWorld::PhysicsWorld() {
  // This comes before the first Bullet object is made, because PoolFree reads a header that a
  // block from another allocator would not have.
  detail::InstallBulletPool();
  // All bits set: at the start every layer collides with every other and with itself.
  layerMatrix_.fill(0xFFFFFFFFu);
  // The filter and the drawer outlive each Bullet world; CreateBulletWorld hands the same two to
  // every new one as plain pointers.
  filter_ = std::make_unique<LayerFilter>(*this);
  drawer_ = std::make_unique<LineCollector>();
  querySphere_ = std::make_unique<btSphereShape>(1.f);
  queryObject_ = std::make_unique<btCollisionObject>();
  queryObject_->setCollisionShape(querySphere_.get());
  // Room for a busy level up front, so the step's own lists do not grow during play.
  pairs_.reserve(1024);
  found_.reserve(1024);
  merged_.reserve(1024);
  events_.reserve(128);
  fresh_.reserve(256);
  colliders_.reserve(1024);
  bodies_.reserve(1024);
  exitScratch_.reserve(16);
  CreateBulletWorld();
  // The lambda looks the world up when it runs. Calling Instance() directly here would re-enter
  // the initialization of its static.
  Engine::Instance().AddHook(FramePhase::Physics, [] { PhysicsWorld::Instance().Step(Time::FixedDeltaTime()); });
}

void PhysicsWorld::CreateBulletWorld() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(ToBt(gravity_));
  // Bullet then refreshes the bounds of active objects only, so code that moves a possibly
  // sleeping object calls updateSingleAabb itself.
  world_->setForceUpdateAllAabbs(false);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setDebugDrawer(drawer_.get());
  worldUsed_ = false;
}

void PhysicsWorld::DestroyBulletWorld() {
  // The world goes first because it uses the other four; the dispatcher goes before the
  // configuration it was built from.
  world_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
}

// A fresh Bullet world for each populated scene: its internal ids and caches then start the same
// way every time, so the same scene and inputs give the same simulation.
void PhysicsWorld::MaybeRecreate() {
  // Both Register overloads call this before adding to their list, so the first collider or body
  // after everything has left gets the new world.
  if (!worldUsed_ || !colliders_.empty() || !bodies_.empty()) return;
  // A leftover constraint would point into the world that is about to be destroyed.
  for (Joint* j : joints_) ENGINE_CHECK(!j->constraint_, "PhysicsWorld: joint built without bodies");
  pairs_.clear();
  DestroyBulletWorld();
  CreateBulletWorld();
}

PhysicsWorld::Info PhysicsWorld::InfoOf(const btCollisionObject* o) {
  Info info;
  if (o->getUserIndex() == kColliderTag) {
    auto* c = static_cast<Collider*>(o->getUserPointer());
    info.collider = c;
    info.body = c->attached_;
    info.layer = c->gameObject()->Layer();
    info.trigger = c->isTrigger_;
    info.dynamic = false;  // own objects are static or follow their body
  } else if (o->getUserIndex() == kBodyTag) {
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    info.body = rb;
    // Solid colliders merged into a body collide by the body's layer, even when they sit on a
    // child object with another layer. Queries go by the collider's own layer in Accepts.
    info.layer = rb->gameObject()->Layer();
    info.dynamic = !rb->isKinematic_;
  }
  return info;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == kColliderTag) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyTag) return nullptr;
  auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
  if (rb->colliders_.empty()) return nullptr;
  // RebuildBodyShape adds children in the order of colliders_, so a child index is also an index
  // into that list. Without a compound, or without a usable index, the first collider stands for
  // the body.
  if (rb->compound_ && childIndex >= 0 && childIndex < static_cast<int>(rb->colliders_.size()))
    return rb->colliders_[static_cast<std::size_t>(childIndex)];
  return rb->colliders_.front();
}

// ---------------------------------------------------------------------------------------------
// Registration

Rigidbody* PhysicsWorld::FindBody(Collider* c) const {
  // The nearest body wins, starting at the collider's own object. Rigidbodies whose body_ is null
  // are passed over, which lets a body being unregistered hand its colliders to one further up.
  for (GameObject* g = c->gameObject(); g; g = g->Parent())
    for (auto& comp : g->Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->body_) return rb;
  return nullptr;
}

void PhysicsWorld::Register(Collider* c) {
  if (c->registered_) return;
  // This must come before anything is added: a rebuild needs empty lists, and an object made
  // earlier would belong to the old world.
  MaybeRecreate();
  worldUsed_ = true;
  c->registered_ = true;
  // Serials order contact pairs by registration rather than by address, which could differ from
  // run to run.
  c->serial_ = nextSerial_++;
  c->seenLayer_ = c->gameObject()->Layer();
  c->seenVersion_ = c->transform()->Version();
  // Attach builds the shape from this stored scale, so it is set first.
  c->seenScale_ = AbsScale(*c->transform());
  colliders_.push_back(c);
  Attach(c);
}

void PhysicsWorld::Attach(Collider* c) {
  Rigidbody* rb = FindBody(c);
  // A trigger under a body records the body too, yet still gets its own object, since merging it
  // would make it solid.
  c->attached_ = rb;
  if (rb && !c->isTrigger_) {
    if (!c->shape_) c->shape_ = c->CreateShape(c->seenScale_);
    // The collider has to be in the list before the rebuild, which makes the body's shape from
    // that list.
    rb->colliders_.push_back(c);
    RebuildBodyShape(rb);
    return;
  }
  MakeOwnObject(c);
}

void PhysicsWorld::Detach(Collider* c) {
  // The Bullet side lets go of the shape before it is deleted below. registered_ and the collider
  // list are left alone, so ColliderKindChanged can attach again at once.
  if (c->object_) {
    DestroyOwnObject(c);
  } else if (Rigidbody* rb = c->attached_) {
    std::erase(rb->colliders_, c);
    RebuildBodyShape(rb);  // the body must drop our shape before it is freed
  }
  delete c->shape_;
  c->shape_ = nullptr;
  c->attached_ = nullptr;
}

void PhysicsWorld::MakeOwnObject(Collider* c) {
  if (!c->shape_) c->shape_ = c->CreateShape(c->seenScale_);
  auto* o = new btCollisionObject();
  o->setCollisionShape(c->shape_);
  // A trigger under a body is moved by Sync rather than by the solver, hence kinematic; without a
  // body the object is static.
  int flags = c->attached_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  // Bullet still finds contacts for such an object, but the solver does not push anything apart
  // because of them.
  if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  o->setUserPointer(c);
  o->setUserIndex(kColliderTag);
  o->setWorldTransform(ColliderPose(c));
  // A trigger on a sleeping body starts asleep like the body.
  const bool awake = !c->attached_ || (c->attached_->body_ && c->attached_->body_->isActive());
  o->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
  c->object_ = o;
  // The masks let everything through, as LayerFilter makes the decision.
  world_->addCollisionObject(o, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  if (!c->attached_) Freshen(c);
}

// A static object that appears or moves stays awake for one step, so it meets sleeping bodies it now
// overlaps (a trigger switched on around the idle hero); then it sleeps and costs nothing.
void PhysicsWorld::Freshen(Collider* c) {
  c->object_->forceActivationState(ACTIVE_TAG);
  // The flag keeps a collider that moves several times before a step from being listed twice.
  if (!c->fresh_) {
    c->fresh_ = true;
    fresh_.push_back(c);
  }
}

void PhysicsWorld::SettleFresh() {
  for (Collider* c : fresh_) {
    c->fresh_ = false;
    if (c->object_ && !c->attached_) c->object_->forceActivationState(ISLAND_SLEEPING);
  }
  fresh_.clear();
}

// Bullet leaves sleeping bodies hanging when what they rest on moves or disappears; wake them.
void PhysicsWorld::WakeTouching(const btCollisionObject* o) {
  // Callers that remove an object or drop its contacts must call this first, because those
  // contacts are how the neighbours are found.
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    // Bullet keeps a manifold while only the bounding boxes overlap; without contact points
    // nothing rests on the object.
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : m->getBody1() == o ? m->getBody0() : nullptr;
    if (other && other->getUserIndex() == kBodyTag && !other->isActive())
      const_cast<btCollisionObject*>(other)->activate(true);
  }
}

void PhysicsWorld::DestroyOwnObject(Collider* c) {
  if (!c->object_) return;
  // The list holds plain pointers, so the collider is taken out before SettleFresh could visit it
  // without an object.
  if (c->fresh_) {
    c->fresh_ = false;
    std::erase(fresh_, c);
  }
  // Nothing can rest on a trigger, so its removal wakes nobody.
  if (!c->isTrigger_) WakeTouching(c->object_);
  world_->removeCollisionObject(c->object_);
  delete c->object_;
  c->object_ = nullptr;
}

void PhysicsWorld::ReaddOwnObject(Collider* c) {
  // Removal drops the object's cached pairs, and adding it again puts each one through LayerFilter
  // with the current layers.
  world_->removeCollisionObject(c->object_);
  world_->addCollisionObject(c->object_, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::Unregister(Collider* c, bool notify) {
  if (!c->registered_) return;
  // Cleared first, so a nested call for the same collider returns at once and DispatchEvents skips
  // enters still waiting for it.
  c->registered_ = false;
  // Pairs that were delivered as entered get their exit now, while both colliders still exist.
  // Borrowed: a handler told of an exit may unregister more, and then takes a fresh list.
  auto exits = std::move(exitScratch_);
  exits.clear();
  std::erase_if(pairs_, [&](const Pair& p) {
    if (p.a != c && p.b != c) return false;
    // A pair whose enter is still pending was never announced, so it leaves without an exit.
    if (notify && p.trigger && !p.pendingEnter) exits.emplace_back(p.a, p.b);
    return true;
  });
  // The handlers below run after this, so they find the collider already out of the world.
  Detach(c);
  std::erase(colliders_, c);
  // A side that is being freed is not told; the side that lives on hears that the other left.
  auto dying = [](const Collider* x) {
    // Ancestors count as well: a child goes down with its parent.
    for (const GameObject* g = x->gameObject(); g; g = g->Parent())
      if (g->IsPendingDestroy()) return true;
    return false;
  };
  for (auto& [a, b] : exits) {
    Collider* ca = a.Get();
    Collider* cb = b.Get();
    if (!ca || !cb) continue;
    if (!dying(ca)) Deliver(EventKind::TriggerExit, ca, cb, nullptr, b);
    // The first handler may have freed either collider, so both references are read again.
    ca = a.Get();
    cb = b.Get();
    if (ca && cb && !dying(cb)) Deliver(EventKind::TriggerExit, cb, ca, nullptr, a);
  }
  exits.clear();
  // A nested call may already have put its own list back; the one with more room is kept.
  if (exits.capacity() > exitScratch_.capacity()) exitScratch_ = std::move(exits);
}

void PhysicsWorld::ColliderShapeChanged(Collider* c) {
  if (!c->registered_) return;
  // Shapes are rebuilt in the next Sync, so several setter calls before it cost one rebuild.
  c->shapeDirty_ = true;
  // A merged collider has no object of its own for SyncOwnObject to visit, so the body carries the
  // mark for SyncBody.
  if (c->attached_ && !c->object_) c->attached_->shapeDirty_ = true;
}

void PhysicsWorld::ColliderKindChanged(Collider* c) {
  if (!c->registered_) return;
  // Detach also deletes the shape, so Attach builds a new one and decides afresh between the body
  // and an own object.
  Detach(c);
  Attach(c);
}

void PhysicsWorld::Register(Rigidbody* rb) {
  if (rb->body_) return;
  MaybeRecreate();
  worldUsed_ = true;
  rb->serial_ = nextSerial_++;
  rb->depth_ = 0;
  // Every ancestor counts, with or without a body, which is enough to place parents before
  // children.
  for (GameObject* g = rb->gameObject()->Parent(); g; g = g->Parent()) ++rb->depth_;
  // A body needs some shape from the start; this empty one serves whenever no solid collider is
  // attached.
  rb->empty_ = new btCompoundShape();
  // With no motion state, poses are copied by hand in SyncBody and WriteBack. The inertia here is
  // a placeholder that ApplyBodyParams replaces.
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, rb->empty_, btVector3(1, 1, 1));
  rb->body_ = new btRigidBody(info);
  rb->body_->setUserPointer(rb);
  rb->body_->setUserIndex(kBodyTag);
  Transform* t = rb->transform();
  const btTransform pose = Pose(t->Position(), t->Rotation());
  rb->body_->setWorldTransform(pose);
  // With both poses equal, a kinematic body does not seem to have raced here from the origin in
  // its first step.
  rb->body_->setInterpolationWorldTransform(pose);
  rb->seenVersion_ = t->Version();
  rb->seenLayer_ = rb->gameObject()->Layer();
  rb->stillSteps_ = 0;
  rb->wasAwake_ = true;
  // Sorted on insert: parents before children, then by age (a sort inside the step would allocate).
  bodies_.insert(std::upper_bound(bodies_.begin(), bodies_.end(), rb, BodyOrder), rb);
  // The gravity flag has to be set before the body is added, because Bullet then gives world
  // gravity to dynamic bodies without it.
  ApplyBodyParams(rb);
  AddBodyToWorld(rb);
  // Colliders below that were static (or on a body further up) now move with us.
  // The list is borrowed from a kept scratch (and given back), so a call made from inside sees
  // an empty one of its own.
  std::vector<Collider*> below = std::move(colliderScratch_);
  below.clear();
  rb->gameObject()->GetComponentsInChildren<Collider>(below);
  for (Collider* c : below) {
    if (!c->registered_ || c->attached_ == rb) continue;
    // A collider with another body between it and this one stays with that nearer body.
    if (FindBody(c) != rb) continue;
    Detach(c);
    Attach(c);
  }
  colliderScratch_ = std::move(below);
  RebuildBodyShape(rb);
}

void PhysicsWorld::Unregister(Rigidbody* rb, bool reattach) {
  if (!rb->body_) return;
  // Needs body_ still set, as it finds the joints and the touching bodies through that pointer.
  RemoveBodyFromWorld(rb);
  std::vector<Collider*> mine = std::move(colliderScratch_);
  mine.assign(rb->colliders_.begin(), rb->colliders_.end());
  for (Collider* c : colliders_)
    if (c->attached_ == rb && c->object_) mine.push_back(c);
  // Our colliders keep existing: they turn static or join a body further up.
  btRigidBody* body = rb->body_;
  // From here on FindBody no longer sees this body, so the Attach calls below cannot choose it
  // again.
  rb->body_ = nullptr;
  rb->colliders_.clear();
  for (Collider* c : mine) {
    if (c->object_) DestroyOwnObject(c);
    // The shapes stay with their colliders, and Attach reuses them instead of building new ones.
    c->attached_ = nullptr;
  }
  // The body goes before the compound and the empty shape, since it points at one of them or at a
  // collider's shape.
  delete body;
  delete rb->compound_;
  rb->compound_ = nullptr;
  delete rb->empty_;
  rb->empty_ = nullptr;
  std::erase(bodies_, rb);
  // While an object is being freed its component list is half gone: no lookups, the colliders follow.
  if (reattach)
    for (Collider* c : mine) Attach(c);
  colliderScratch_ = std::move(mine);
}

void PhysicsWorld::AddBodyToWorld(Rigidbody* rb) {
  world_->addRigidBody(rb->body_, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  rb->body_->activate(true);
  rb->stillSteps_ = 0;
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody* rb) {
  // Constraints go before their bodies; the joints rebuild from their saved frames.
  for (Joint* j : joints_)
    if (j->constraint_ && (j->builtA_ == rb->body_ || j->builtB_ == rb->body_)) RemoveConstraint(j);
  // Must precede the removal, which throws away the contacts this looks through.
  WakeTouching(rb->body_);
  world_->removeRigidBody(rb->body_);
}

void PhysicsWorld::ApplyBodyParams(Rigidbody* rb) {
  btRigidBody* b = rb->body_;
  if (!b) return;
  btCollisionShape* shape = b->getCollisionShape();
  if (rb->isKinematic_) {
    // Mass 0 gives an inverse mass of zero, so no impulse can move the body.
    b->setMassProps(0.f, btVector3(0, 0, 0));
    b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    btVector3 inertia(0, 0, 0);
    if (shape) shape->calculateLocalInertia(rb->mass_, inertia);
    if (inertia.length2() <= 0.f) inertia = btVector3(1, 1, 1) * (0.4f * rb->mass_);
    b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b->setMassProps(rb->mass_, inertia);
  }
  b->updateInertiaTensor();
  // Bullet multiplies velocity by (1 - damping)^dt, so this turns into a decay of exp(-drag * dt).
  // Drag 1 gives a damping of about 0.632 and leaves 37% of the speed after one second. Negative
  // drag counts as zero.
  const float lin = std::clamp(1.f - std::exp(-std::max(rb->drag_, 0.f)), 0.f, 1.f);
  const float ang = std::clamp(1.f - std::exp(-std::max(rb->angularDrag_, 0.f)), 0.f, 1.f);
  b->setDamping(lin, ang);
  // A factor of 0 cancels motion on a frozen axis, and 1 leaves it free.
  auto free = [rb](unsigned bit) { return (rb->constraints_ & bit) ? 0.f : 1.f; };
  b->setLinearFactor(btVector3(free(kFreezePositionX), free(kFreezePositionY), free(kFreezePositionZ)));
  b->setAngularFactor(btVector3(free(kFreezeRotationX), free(kFreezeRotationY), free(kFreezeRotationZ)));
  if (rb->useGravity_) {
    b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(rb->isKinematic_ ? btVector3(0, 0, 0) : ToBt(gravity_));
  } else {
    // The flag stops Bullet from writing world gravity over the zero set next, both when the body
    // is added and when world gravity changes.
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
  }
  if (rb->detection_ == CollisionDetectionMode::Continuous && shape) {
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 ext = hi - lo;
    const float smallest = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
    // A body whose smallest extent is 0.2 is swept once it moves more than 0.1 in a step, using a
    // sphere of radius 0.08. The floor of 0.01 keeps the threshold above zero, which would turn
    // sweeping off.
    b->setCcdMotionThreshold(smallest * 0.5f);
    b->setCcdSweptSphereRadius(smallest * 0.4f);
  } else {
    b->setCcdMotionThreshold(0.f);
    b->setCcdSweptSphereRadius(0.f);
  }
}

void PhysicsWorld::BodyTypeChanged(Rigidbody* rb) {
  if (!rb->body_) return;
  // The cached pairs were filtered for the old kind of body, so it leaves the world before the
  // change and comes back after it.
  RemoveBodyFromWorld(rb);
  ApplyBodyParams(rb);
  // Speed gathered as the old kind, such as that derived from kinematic moves, is not carried
  // over.
  rb->body_->setLinearVelocity(btVector3(0, 0, 0));
  rb->body_->setAngularVelocity(btVector3(0, 0, 0));
  rb->body_->clearForces();
  Transform* t = rb->transform();
  const btTransform pose = Pose(t->Position(), t->Rotation());
  rb->body_->setWorldTransform(pose);
  rb->body_->setInterpolationWorldTransform(pose);
  rb->seenVersion_ = t->Version();
  AddBodyToWorld(rb);
  // Removing the body took its constraints away; TryBuild restores them from the saved frames and
  // skips joints that are still built.
  for (Joint* j : joints_) TryBuild(j);
}

void PhysicsWorld::BodyParamsChanged(Rigidbody* rb) {
  if (!rb->body_) return;
  ApplyBodyParams(rb);
  // Bullet does not integrate sleeping bodies, so without this new settings would show no effect
  // until something touched the body.
  rb->body_->activate(true);
}

// Own-object colliders only; a body's colliders are rebuilt with the body's shape.
void PhysicsWorld::RebuildColliderShape(Collider* c) {
  // Comes before the pair cleanup below, which discards the contacts it reads.
  if (!c->isTrigger_) WakeTouching(c->object_);
  c->seenScale_ = AbsScale(*c->transform());
  c->shapeDirty_ = false;
  btCollisionShape* old = c->shape_;
  c->shape_ = c->CreateShape(c->seenScale_);
  c->object_->setCollisionShape(c->shape_);
  // Cached contacts and collision algorithms were made for the old shape, so they are dropped
  // before it is deleted.
  world_->getPairCache()->cleanProxyFromPairs(c->object_->getBroadphaseHandle(), dispatcher_.get());
  c->object_->setWorldTransform(ColliderPose(c));
  world_->updateSingleAabb(c->object_);
  if (!c->attached_) Freshen(c);
  delete old;
}

void PhysicsWorld::RebuildBodyShape(Rigidbody* rb) {
  btRigidBody* b = rb->body_;
  if (!b) return;
  rb->shapeDirty_ = false;
  // New child shapes first; the old ones stay alive until the body points at the new set.
  // Kept between calls: a growing hero rebuilds its shape every step.
  std::vector<btCollisionShape*>& retired = retiredShapes_;
  retired.clear();
  // Child offsets are measured from Bullet's pose of the body, so SyncBody writes a changed pose
  // before it rebuilds.
  const btTransform bodyPose = b->getWorldTransform();
  const btTransform inv = bodyPose.inverse();
  for (Collider* c : rb->colliders_) {
    const glm::vec3 scale = AbsScale(*c->transform());
    if (c->shapeDirty_ || !c->shape_ || scale != c->seenScale_) {
      // Null on a first build, which the delete at the end accepts.
      retired.push_back(c->shape_);
      c->seenScale_ = scale;
      c->shapeDirty_ = false;
      c->shape_ = c->CreateShape(scale);
    }
  }
  btCompoundShape* oldCompound = rb->compound_;
  rb->compound_ = nullptr;
  btCollisionShape* shape = rb->empty_;
  // A single centred collider on the body's own object needs no offset, so its shape is used
  // directly and the compound is saved. Anything else goes through a compound.
  if (rb->colliders_.size() == 1 && rb->colliders_[0]->gameObject() == rb->gameObject() &&
      rb->colliders_[0]->Center() == glm::vec3(0.f)) {
    shape = rb->colliders_[0]->shape_;
  } else if (!rb->colliders_.empty()) {
    // The flag asks for a bounding volume tree over the children, worth having from five up.
    rb->compound_ = new btCompoundShape(rb->colliders_.size() > 4);
    // The order must match colliders_: ColliderOf and ShapeMoved use one index for both. The
    // compound does not own its children.
    for (Collider* c : rb->colliders_) rb->compound_->addChildShape(inv * ColliderPose(c), c->shape_);
    shape = rb->compound_;
  }
  b->setCollisionShape(shape);
  // A body outside the world has no broadphase entry to clean or update.
  if (b->getBroadphaseHandle()) {
    world_->getPairCache()->cleanProxyFromPairs(b->getBroadphaseHandle(), dispatcher_.get());
    world_->updateSingleAabb(b);
  }
  delete oldCompound;
  for (btCollisionShape* s : retired) delete s;
  // Inertia and the sweep sizes come from the shape, so they are worked out again.
  ApplyBodyParams(rb);
  b->activate(true);
}

void PhysicsWorld::Register(Joint* j) {
  if (j->registered_) return;
  j->registered_ = true;
  joints_.push_back(j);
  // If a body is not ready yet this does nothing, and each later Sync tries again.
  TryBuild(j);
}

void PhysicsWorld::Unregister(Joint* j) {
  if (!j->registered_) return;
  RemoveConstraint(j);
  j->registered_ = false;
  std::erase(joints_, j);
}

void PhysicsWorld::JointChanged(Joint* j) {
  if (!j->registered_) return;
  RemoveConstraint(j);
  // Changed settings take new frames from the current poses, unlike a body leaving the world,
  // after which the saved frames are used again.
  j->framesKnown_ = false;
  TryBuild(j);
}

void PhysicsWorld::RemoveConstraint(Joint* j) {
  if (!j->constraint_) return;
  // Bullet lets go of the constraint before it is deleted. The built pointers are cleared too,
  // since they may outlive their bodies.
  world_->removeConstraint(j->constraint_);
  delete j->constraint_;
  j->constraint_ = nullptr;
  j->builtA_ = j->builtB_ = nullptr;
}

void PhysicsWorld::TryBuild(Joint* j) {
  // Sync and BodyTypeChanged offer every joint, so one that is already built has to pass through
  // untouched.
  if (!j->registered_ || j->constraint_) return;
  Rigidbody* a = j->gameObject()->GetComponent<Rigidbody>();
  // Missing bodies are reported from a sync, not at enable: the body may be added right after the joint.
  if (!a || !a->body_) {
    if (!a && syncing_ && !j->warned_) {
      j->warned_ = true;
      Log::Warning("Joint on " + NameOf(j) + " has no Rigidbody on its object; add one or the joint does nothing");
    }
    return;
  }
  Rigidbody* other = j->connected_.Get();
  // Waits for the other body; going on would tie the joint to the world instead.
  if (other && !other->body_) return;
  if (other == a) return;
  // Frames are taken once, at the first build. A rebuild after a body left the world then keeps
  // the original rest pose rather than wherever the bodies have drifted.
  if (!j->framesKnown_) {
    Transform* t = j->transform();
    const glm::vec3 pivot = t->TransformPoint(j->anchor_);
    glm::vec3 x = t->TransformDirection(j->axis_);
    // An axis of zero length falls back to world X, as normalizing it would give NaN.
    x = glm::length(x) > 1e-6f ? glm::normalize(x) : glm::vec3(1, 0, 0);
    glm::vec3 z = t->TransformDirection(j->SecondaryAxis());
    // Takes away the part of z along x, leaving the two at right angles.
    z -= x * glm::dot(z, x);
    // The secondary axis was parallel to the main one, so a world axis well away from x replaces
    // it: x = (0, 1, 0) picks (1, 0, 0).
    if (glm::length(z) < 1e-4f) {
      z = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
      z -= x * glm::dot(z, x);
    }
    z = glm::normalize(z);
    const glm::vec3 y = glm::cross(z, x);
    const glm::quat rot = glm::quat_cast(glm::mat3(x, y, z));
    const btTransform world = Pose(pivot, rot);
    const btTransform fa = a->body_->getWorldTransform().inverse() * world;
    // With no connected body the joint is fixed to the world, so frame B is the world frame
    // itself.
    const btTransform fb = other ? other->body_->getWorldTransform().inverse() * world : world;
    j->frameAPos_ = ToGlm(fa.getOrigin());
    j->frameARot_ = ToGlm(fa.getRotation());
    j->frameBPos_ = ToGlm(fb.getOrigin());
    j->frameBRot_ = ToGlm(fb.getRotation());
    j->framesKnown_ = true;
  }
  btRigidBody* bodyB = other ? other->body_ : nullptr;
  j->constraint_ =
      j->CreateConstraint(*a->body_, bodyB, Pose(j->frameAPos_, j->frameARot_), Pose(j->frameBPos_, j->frameBRot_));
  if (!j->constraint_) return;
  j->builtA_ = a->body_;
  j->builtB_ = bodyB;
  // Bullet's second argument disables collision between the linked bodies, hence the negation.
  world_->addConstraint(j->constraint_, !j->enableCollision_);
}

// ---------------------------------------------------------------------------------------------
// Settings

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  // Bullet's own setGravity passes over sleeping bodies, so each body gets the new value here and
  // is woken to feel it.
  for (Rigidbody* rb : bodies_) {
    ApplyBodyParams(rb);
    rb->body_->activate(true);
  }
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    Log::Error("Physics::IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
               std::to_string(b));
    return;
  }
  // The matrix is kept symmetric: for layers 2 and 5, bit 5 changes in row 2 and bit 2 in row 5.
  // LayersCollide can then read one row for either order.
  const auto bitA = 1u << a, bitB = 1u << b;
  auto& ra = layerMatrix_[static_cast<std::size_t>(a)];
  auto& rbm = layerMatrix_[static_cast<std::size_t>(b)];
  const bool was = (ra & bitB) != 0;
  if (was == collide) return;
  ra = collide ? (ra | bitB) : (ra & ~bitB);
  rbm = collide ? (rbm | bitA) : (rbm & ~bitA);
  // Pairs in Bullet's cache were filtered by the old matrix, so the next Sync adds every object
  // again.
  readdAll_ = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (layerMatrix_[static_cast<std::size_t>(a)] & (1u << b)) != 0;
}

// ---------------------------------------------------------------------------------------------
// The step

// A scale change anywhere above, or a child collider moved relative to its body.
bool PhysicsWorld::ShapeMoved(Rigidbody* rb) const {
  const btTransform inv = rb->body_->getWorldTransform().inverse();
  for (std::size_t i = 0; i < rb->colliders_.size(); ++i) {
    Collider* c = rb->colliders_[i];
    if (AbsScale(*c->transform()) != c->seenScale_) return true;
    // Colliders on the body's own object move with it, and a directly used shape has no child
    // offset to compare.
    if (rb->compound_ && c->gameObject() != rb->gameObject()) {
      const btTransform rel = inv * ColliderPose(c);
      const btTransform& was = rb->compound_->getChildTransform(static_cast<int>(i));
      // The tolerances keep rounding noise from causing rebuilds; 1e-8 is a squared length, so the
      // limit is 0.0001 units. The inner abs is there because q and -q are the same rotation.
      if ((rel.getOrigin() - was.getOrigin()).length2() > 1e-8f ||
          std::abs(std::abs(rel.getRotation().dot(was.getRotation())) - 1.f) > 1e-6f)
        return true;
    }
  }
  return false;
}

void PhysicsWorld::SyncBody(Rigidbody* rb) {
  btRigidBody* b = rb->body_;
  Transform* t = rb->transform();
  // Adding the body again puts its pairs through the filter with the new layer.
  if (rb->gameObject()->Layer() != rb->seenLayer_) {
    rb->seenLayer_ = rb->gameObject()->Layer();
    RemoveBodyFromWorld(rb);
    AddBodyToWorld(rb);
  }
  // WriteBack stores the version it produces, so a difference here means that something else moved
  // the transform.
  if (t->Version() != rb->seenVersion_) {
    // Sleeping neighbours may have been resting on the body, and moving it would leave them in the
    // air.
    if (!b->isActive()) WakeTouching(b);
    const btTransform pose = Pose(t->Position(), t->Rotation());
    b->setWorldTransform(pose);
    // Kinematic bodies keep the old interpolation pose so Bullet derives their velocity from the move.
    if (!rb->isKinematic_) b->setInterpolationWorldTransform(pose);
    b->activate(true);
    rb->stillSteps_ = 0;
    if (!rb->shapeDirty_ && ShapeMoved(rb)) rb->shapeDirty_ = true;
    rb->seenVersion_ = t->Version();
    world_->updateSingleAabb(b);
  } else if (rb->isKinematic_ && b->isActive() && ++rb->stillSteps_ > kKinematicSleepSteps) {
    // Reached on the third Sync in a row without a move, counting those run by queries. Leftover
    // velocity is cleared so the resting body does not go on pushing what it touches.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(ISLAND_SLEEPING);
  }
  // Runs last, because the offsets of the children depend on the pose set above.
  if (rb->shapeDirty_) RebuildBodyShape(rb);
}

void PhysicsWorld::SyncOwnObject(Collider* c) {
  btCollisionObject* o = c->object_;
  Transform* t = c->transform();
  if (c->gameObject()->Layer() != c->seenLayer_) {
    c->seenLayer_ = c->gameObject()->Layer();
    ReaddOwnObject(c);
  }
  if (t->Version() != c->seenVersion_ || c->shapeDirty_) {
    c->seenVersion_ = t->Version();
    if (FindBody(c) != c->attached_) {  // moved under another body, or out from under its own
      Detach(c);
      Attach(c);
      // Detach has freed the object that o points to, so nothing below may run.
      return;
    }
    if (c->shapeDirty_ || AbsScale(*t) != c->seenScale_) {
      RebuildColliderShape(c);
    } else {
      o->setWorldTransform(ColliderPose(c));
      world_->updateSingleAabb(o);
    }
    if (!c->attached_) {
      // The contacts are still those of the last step, so this finds the bodies that rested on the
      // old position.
      if (!c->isTrigger_) WakeTouching(o);
      Freshen(c);
    }
  }
  if (Rigidbody* rb = c->attached_) {
    const bool awake = rb->body_ && rb->body_->isActive();
    // A trigger sleeps and wakes with its body, and so costs no collision work while the body is
    // idle.
    if (awake != o->isActive()) o->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
  }
}

void PhysicsWorld::Sync() {
  if (readdAll_) {
    readdAll_ = false;
    for (Rigidbody* rb : bodies_) {
      RemoveBodyFromWorld(rb);
      AddBodyToWorld(rb);
    }
    for (Collider* c : colliders_)
      if (c->object_) ReaddOwnObject(c);
  }
  // Re-parented bodies change depth; write-back must still reach parents before children.
  bool reorder = false;
  for (Rigidbody* rb : bodies_) {
    int depth = 0;
    for (GameObject* g = rb->gameObject()->Parent(); g; g = g->Parent()) ++depth;
    reorder |= depth != rb->depth_;
    rb->depth_ = depth;
  }
  if (reorder) std::sort(bodies_.begin(), bodies_.end(), BodyOrder);
  // Bodies come before own objects, because SyncOwnObject copies the awake state that SyncBody may
  // have changed.
  for (std::size_t i = 0; i < bodies_.size(); ++i) SyncBody(bodies_[i]);
  for (std::size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i]->object_) SyncOwnObject(colliders_[i]);
  // While this is set, TryBuild may warn about a missing Rigidbody.
  syncing_ = true;
  for (std::size_t i = 0; i < joints_.size(); ++i) TryBuild(joints_[i]);
  syncing_ = false;
}

void PhysicsWorld::Step(float dt) {
  if (stepping_) {
    Log::Error("Physics::Step called from inside a physics callback; the nested step is skipped");
    return;
  }
  // Written as a negation so that NaN is turned away too.
  if (!(dt > 0.f)) return;
  stepping_ = true;
  Sync();
  for (Rigidbody* rb : bodies_) {
    // FillCollision needs these, since the solver changes the velocities during the step.
    rb->preStepVelocity_ = ToGlm(rb->body_->getLinearVelocity());
    rb->preStepAngular_ = ToGlm(rb->body_->getAngularVelocity());
  }
  // The elapsed time and the fixed step are both dt, so a call normally runs one substep of that
  // length.
  world_->stepSimulation(dt, 2, dt);
  ++steps_;
  SettleFresh();
  // Comes before the events, so handlers see transforms that match the finished step.
  WriteBack();
  CollectContacts();
  DispatchEvents();
  // Still set during DispatchEvents, so a Step called from a handler is refused.
  stepping_ = false;
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* rb : bodies_) {
    btRigidBody* b = rb->body_;
    // For kinematic bodies the transform is the source, and Bullet follows it.
    if (rb->isKinematic_) continue;
    Transform* t = rb->transform();
    // A body that fell asleep in this step is still written once through wasAwake_, so the
    // transform gets its final resting pose.
    const bool awake = b->isActive();
    // Also rewrite bodies a parent body just dragged along, so they stay where the simulation has them.
    if (awake || rb->wasAwake_ || t->Version() != rb->seenVersion_) {
      const btTransform& w = b->getWorldTransform();
      // Setting a parent moves its children in the world; bodies_ lists parents first, so each
      // child body is corrected after that.
      t->SetPosition(ToGlm(w.getOrigin()));
      t->SetRotation(ToGlm(w.getRotation()));
      // Without this the next SyncBody would take our own write for a move from outside and keep
      // waking the body.
      rb->seenVersion_ = t->Version();
    }
    rb->wasAwake_ = awake;
  }
}

void PhysicsWorld::CollectContacts() {
  found_.clear();
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const int info0 = m->getBody0()->getUserIndex(), info1 = m->getBody1()->getUserIndex();
    if (info0 == 0 || info1 == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    // The first contact point picks the collider on each side that the manifold counts for.
    Collider* c0 = ColliderOf(m->getBody0(), first.m_index0);
    Collider* c1 = ColliderOf(m->getBody1(), first.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    const bool trigger = c0->isTrigger_ || c1->isTrigger_;
    if (trigger) {
      // Exact overlap, not the contact margin: a trigger counts only what penetrates it.
      bool inside = false;
      for (int k = 0; k < count && !inside; ++k) inside = m->getContactPoint(k).getDistance() < 0.f;
      if (!inside) continue;
    }
    Pair p;
    p.trigger = trigger;
    p.manifold = m;
    // The lower serial becomes a, so a pair has one key whichever way round Bullet lists it:
    // serials 9 and 4 give (4, 9).
    if (c0->serial_ < c1->serial_) {
      p.a = c0, p.b = c1;
    } else {
      p.a = c1, p.b = c0;
    }
    p.idA = p.a->serial_;
    p.idB = p.b->serial_;
    found_.push_back(p);
  }
  auto less = [](const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; };
  std::sort(found_.begin(), found_.end(), less);
  // Two colliders can share several manifolds; after sorting they lie side by side and one is
  // kept.
  found_.erase(std::unique(found_.begin(), found_.end(),
                           [](const Pair& x, const Pair& y) { return x.idA == y.idA && x.idB == y.idB; }),
               found_.end());

  merged_.clear();
  events_.clear();
  // Walks two lists sorted by the same key. A pair only in found_ begins, one only in pairs_ ends,
  // one in both goes on. With (1,2) and (1,5) before and (1,2) and (3,4) now, (1,5) ends and (3,4)
  // begins.
  std::size_t i = 0, k = 0;
  auto addEvent = [this](EventKind kind, const Pair& p) {
    PendingEvent& e = events_.emplace_back();
    e.kind = kind;
    e.a = p.a;
    e.b = p.b;
    e.idA = p.idA;
    e.idB = p.idB;
    // Contact data is copied now, because a handler may change the world and free the manifold
    // before this event is delivered.
    if (kind == EventKind::CollisionEnter) FillCollision(p, e.forA, e.forB);
  };
  while (i < found_.size() || k < pairs_.size()) {
    const bool takeNew = k == pairs_.size() || (i < found_.size() && less(found_[i], pairs_[k]));
    const bool takeOld = i == found_.size() || (k < pairs_.size() && less(pairs_[k], found_[i]));
    if (takeNew) {
      Pair p = found_[i++];
      // Stays set until DispatchEvents delivers the enter, so Unregister can tell whether an exit
      // is owed.
      p.pendingEnter = true;
      addEvent(p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p);
      merged_.push_back(p);
    } else if (takeOld) {
      const Pair& p = pairs_[k++];
      // Solid contacts end without an event, and so does a trigger pair whose enter was not
      // delivered.
      if (p.trigger && !p.pendingEnter) addEvent(EventKind::TriggerExit, p);
    } else {
      Pair p = found_[i++];
      const Pair& old = pairs_[k++];
      p.pendingEnter = old.pendingEnter;
      if (p.trigger != old.trigger) {
        // A trigger flag flipped while touching: end one kind of contact and begin the other.
        if (old.trigger && !old.pendingEnter) addEvent(EventKind::TriggerExit, old);
        p.pendingEnter = true;
        addEvent(p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p);
      }
      merged_.push_back(p);
    }
  }
  // Swapping keeps the storage of both lists for the next step. The result stays sorted, as
  // FindPair needs.
  pairs_.swap(merged_);
  // Manifolds belong to Bullet and may be gone by the next step.
  for (Pair& p : pairs_) p.manifold = nullptr;
}

void PhysicsWorld::FillCollision(const Pair& p, Collision& forA, Collision& forB) const {
  const btPersistentManifold* m = p.manifold;
  // Which manifold body is our collider A?
  const btCollisionObject* objA = m->getBody0();
  const btCollisionObject* objB = m->getBody1();
  // The order of bodies in a manifold has nothing to do with serials, so it is checked against
  // p.a.
  const bool swapped = ColliderOf(objA, m->getContactPoint(0).m_index0) != p.a;
  if (swapped) std::swap(objA, objB);
  auto bodyOf = [](const btCollisionObject* o) -> const Rigidbody* {
    return o->getUserIndex() == kBodyTag ? static_cast<const Rigidbody*>(o->getUserPointer()) : nullptr;
  };
  const Rigidbody* bodyA = bodyOf(objA);
  const Rigidbody* bodyB = bodyOf(objB);

  auto side = [](Collision& c, Collider* other) {
    c.collider = other;
    c.rigidbody = other->AttachedRigidbody();
    c.gameObject = other->gameObject();
    c.transform = other->transform();
  };
  side(forA, p.b);
  side(forB, p.a);
  const int count = std::min(m->getNumContacts(), 4);
  glm::vec3 impulse(0.f);
  for (int k = 0; k < count; ++k) {
    const btManifoldPoint& pt = m->getContactPoint(k);
    // Bullet's normal points from body1 toward body0.
    glm::vec3 n = ToGlm(pt.m_normalWorldOnB);
    // In both cases this is the point on collider A's surface.
    const glm::vec3 pos = ToGlm(swapped ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
    if (swapped) n = -n;  // now from B toward A
    forA.contacts[static_cast<std::size_t>(k)] = {pos, n, pt.getDistance()};
    forB.contacts[static_cast<std::size_t>(k)] = {pos, -n, pt.getDistance()};
    // The normal points from B to A, so the sum is the push on A. It covers the normal impulse,
    // without friction.
    impulse += n * pt.getAppliedImpulse();
  }
  forA.contactCount = forB.contactCount = count;
  forA.impulse = impulse;
  forB.impulse = -impulse;
  const glm::vec3 at = count > 0 ? forA.contacts[0].point : glm::vec3(0.f);
  // Velocities from before the step: after it the solver has already stopped the bodies.
  auto velAt = [&at](const Rigidbody* rb) {
    if (!rb) return glm::vec3(0.f);
    // A turning body adds spin cross offset at the contact. Spinning at (0, 0, 2) with the contact
    // at (0, -1, 0) from the centre adds (2, 0, 0). A side without a body counts as standing
    // still.
    const glm::vec3 r = at - ToGlm(rb->body_->getCenterOfMassPosition());
    return rb->preStepVelocity_ + glm::cross(rb->preStepAngular_, r);
  };
  const glm::vec3 va = velAt(bodyA), vb = velAt(bodyB);
  forA.relativeVelocity = vb - va;
  forB.relativeVelocity = va - vb;
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(std::uint64_t idA, std::uint64_t idB) {
  // A binary search, which works because pairs_ is built in key order and erasing keeps that
  // order. The returned pointer is good until pairs_ changes.
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::make_pair(idA, idB), [](const Pair& p, auto key) {
    return p.idA != key.first ? p.idA < key.first : p.idB < key.second;
  });
  if (it == pairs_.end() || it->idA != idA || it->idB != idB) return nullptr;
  return &*it;
}

void PhysicsWorld::DispatchEvents() {
  for (std::size_t i = 0; i < events_.size(); ++i) {
    // The reference holds while handlers run, because events_ is filled by CollectContacts and a
    // nested Step is refused.
    PendingEvent& e = events_[i];
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;
    if (e.kind != EventKind::TriggerExit) {
      // An earlier handler may have disabled either side; then this contact never began.
      Pair* p = FindPair(e.idA, e.idB);
      if (!p || !p->pendingEnter || !a->registered_ || !b->registered_) continue;
      // Cleared before the handlers run: if one of them disables a collider, Unregister sees an
      // announced pair and sends the exit.
      p->pendingEnter = false;
    }
    const bool collision = e.kind == EventKind::CollisionEnter;
    Deliver(e.kind, a, b, collision ? &e.forA : nullptr, e.b);
    // The first side's handlers may have freed either collider.
    if (e.a.Get() && e.b.Get()) Deliver(e.kind, b, a, collision ? &e.forB : nullptr, e.a);
  }
  events_.clear();
}

void PhysicsWorld::Deliver(EventKind kind, Collider* self, Collider* other, const Collision* c,
                           const ObjectRef<Collider>& otherRef) {
  // A deque: a nested delivery (a handler disabling a collider) must not move our list.
  if (static_cast<int>(targetStack_.size()) <= dispatchDepth_) targetStack_.emplace_back();
  std::vector<ObjectRef<Component>>& targets = targetStack_[static_cast<std::size_t>(dispatchDepth_)];
  targets.clear();
  GameObject* own = self->gameObject();
  // The receivers are copied as references first, since a handler may add or remove components on
  // the object being walked.
  for (auto& comp : own->Components()) targets.emplace_back(comp.get());
  // A body on a parent object hears about its child colliders too. When it shares the collider's
  // object, its components are already listed.
  if (Rigidbody* rb = self->attached_; rb && rb->gameObject() != own)
    for (auto& comp : rb->gameObject()->Components()) targets.emplace_back(comp.get());
  // A delivery started from inside a handler uses the next list in the stack and leaves this one
  // intact.
  ++dispatchDepth_;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    Component* comp = targets[i].Get();
    if (!comp) continue;
    // A handler freed the other collider, so the pointer and collision data for the remaining
    // receivers are no longer valid.
    if (!otherRef.Get()) break;
    switch (kind) {
      case EventKind::TriggerEnter:
        comp->OnTriggerEnter(other);
        break;
      case EventKind::TriggerExit:
        comp->OnTriggerExit(other);
        break;
      case EventKind::CollisionEnter:
        comp->OnCollisionEnter(*c);
        break;
    }
  }
  --dispatchDepth_;
  targets.clear();
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

bool Accepts(const Collider* c, unsigned mask, bool includeTriggers) {
  if (!c) return false;
  if (c->IsTrigger() && !includeTriggers) return false;
  const int layer = c->gameObject()->Layer();
  // The range check comes before the shift, which is undefined for negative counts or counts of 32
  // and more.
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  std::vector<Collider*>* out = nullptr;
  unsigned mask = kAllLayers;
  bool includeTriggers = true;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o || o->getUserIndex() == 0) return false;
    if (o->getUserIndex() == 1)
      return Accepts(static_cast<const Collider*>(o->getUserPointer()), mask, includeTriggers);
    return true;  // a body: its colliders are checked one by one below
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet also reports points slightly apart, within its contact margin; those are no overlap.
    // Exact touch at 0 counts.
    if (cp.getDistance() > 0.f) return 0.f;
    // The probe may come in as either object, and the child index has to come from the other side.
    const bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const int index = probeFirst ? i1 : i0;
    Collider* c = PhysicsWorld::ColliderOf(other, index);
    if (!Accepts(c, mask, includeTriggers)) return 0.f;
    // Called once per contact point, so a collider can turn up several times and is listed once.
    if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0.f;
  }
};

struct RayCallback : btCollisionWorld::RayResultCallback {
  btVector3 from, to;
  unsigned mask = kAllLayers;
  bool includeTriggers = true;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o || o->getUserIndex() == 0) return false;
    if (o->getUserIndex() == 1)
      return Accepts(static_cast<const Collider*>(o->getUserPointer()), mask, includeTriggers);
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = -1;
    // For a compound child Bullet gives shape part -1 and puts the child index in the triangle
    // field. With any other part the field is a triangle number and must not be used as a child.
    if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) child = r.m_localShapeInfo->m_triangleIndex;
    Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, child);
    // Returning the old fraction leaves the ray at its length, so it can still hit what lies
    // behind a rejected collider.
    if (!Accepts(c, mask, includeTriggers)) return m_closestHitFraction;
    // Shortening the ray makes Bullet skip anything farther away, so the last accepted hit is the
    // nearest.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, unsigned mask,
                                bool includeTriggers) {
  out.clear();
  // One NaN or infinite coordinate makes the sum non-finite, so a single test covers all three.
  // The negated comparison catches a NaN radius.
  if (!(radius >= 0.f) || !std::isfinite(radius) || !std::isfinite(center.x + center.y + center.z)) {
    Log::Error("Physics::OverlapSphere: centre and radius must be finite and the radius not negative");
    return 0;
  }
  Sync();
  // Radius 0 is allowed and acts as a tiny sphere of 0.0001 around the point.
  querySphere_->setUnscaledRadius(std::max(radius, 1e-4f));
  queryObject_->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback cb;
  cb.probe = queryObject_.get();
  cb.out = &out;
  cb.mask = mask;
  cb.includeTriggers = includeTriggers;
  world_->contactTest(queryObject_.get(), cb);
  return static_cast<int>(out.size());
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           unsigned mask, bool includeTriggers) {
  // Reset first, so a miss or bad input leaves no old collider in the result.
  hit = {};
  const float len = glm::length(direction);
  if (!(len > 1e-8f) || !(maxDistance > 0.f) || !std::isfinite(len) || !std::isfinite(maxDistance)) return false;
  Sync();
  // Normalized so maxDistance is in world units whatever the length of direction: (0, 0, 10) with
  // distance 5 ends 5 units away.
  const glm::vec3 dir = direction / len;
  RayCallback cb;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * maxDistance);
  cb.mask = mask;
  cb.includeTriggers = includeTriggers;
  world_->rayTest(cb.from, cb.to, cb);
  if (!cb.collider) return false;
  hit.collider = cb.collider;
  hit.rigidbody = cb.collider->AttachedRigidbody();
  // The fraction runs along the whole ray: 0.25 of a maxDistance of 20 is a distance of 5.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(ToGlm(cb.normal));
  return true;
}

void PhysicsWorld::CollectDebugLines(std::vector<Physics::DebugLine>& out) {
  auto* d = static_cast<LineCollector*>(drawer_.get());
  d->out = &out;
  world_->debugDrawWorld();
  d->out = nullptr;
}

Physics::Stats PhysicsWorld::GetStats() const {
  Physics::Stats s;
  s.bodies = static_cast<int>(bodies_.size());
  for (const Rigidbody* rb : bodies_)
    if (rb->body_ && rb->body_->isActive()) ++s.awakeBodies;
  // Triggers under a body have their own object as well, so they are counted here along with the
  // static colliders.
  for (const Collider* c : colliders_)
    if (c->object_) ++s.staticObjects;
  for (const Joint* j : joints_)
    if (j->constraint_) ++s.joints;
  s.steps = steps_;
  s.poolSystemAllocations = detail::BulletPoolSystemAllocations();
  return s;
}

}  // namespace engine
