/*
 * Drives a looping smash level through the physics engine and reports what its steps cost. In each
 * fixed step Director advances the hero, passes its position to the walls and moves pickups left
 * behind to the far end, so a fixed set of walls and pickups serves the whole run. Two hooks
 * around the physics phase read the clock and the allocation counters, and the samples taken after
 * warm-up become the percentiles and ratios. HitCounter, on the hero, counts the contacts.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/app/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;

constexpr int kWalls = 40;
constexpr int kBricksX = 8;
constexpr int kBricksY = 5;  // 40 bricks a wall
constexpr float kWallSpacing = 10.f;
// 40 walls at 10 units make 400. Walls and pickups that fall behind jump ahead by this much, which
// keeps their spacing: the wall from z = 10 lands at 410, ten beyond the last one at 400.
constexpr float kTrackLength = kWalls * kWallSpacing;
constexpr float kHeroSpeed = 30.f;  // three walls a second
constexpr float kStreamRadius = 30.f;
constexpr int kTriggers = 200;
constexpr float kPunchEvery = 0.6f;
constexpr double kSeconds = 60.0;

// A wall far from the hero is one solid box; near it, forty kinematic bricks that burst when reached.
class Wall : public engine::Component {
 public:
  float streamAhead = kStreamRadius;  // how far ahead bricks exist as bodies
  void Awake() override {
    solid_ = gameObject()->AddComponent<BoxCollider>(glm::vec3(kBricksX * 1.2f, kBricksY * 0.8f, 0.5f));
  }
  // Runs once per fixed step. An empty bricks_ means the wall is still solid, so bricks are built
  // once per pass, and released_ keeps later steps from applying the burst again.
  void Stream(float heroZ) {
    const float z = transform()->Position().z;
    if (z < heroZ - kStreamRadius) {
      Recycle();
      return;
    }
    if (bricks_.empty() && z - heroZ < streamAhead) BuildBricks();
    if (!released_ && !bricks_.empty() && z - heroZ < 1.f) Release();
  }

 private:
  void BuildBricks() {
    // The solid box fills the same space as the bricks, so it must be off while they exist.
    solid_->SetEnabled(false);
    const glm::vec3 base = transform()->Position();
    for (int y = 0; y < kBricksY; ++y) {
      for (int x = 0; x < kBricksX; ++x) {
        GameObject* b = GameObject::Create("Brick");
        // Centres the grid on the wall: x runs from -4.2 to 4.2 and y from -1.6 to 1.6.
        b->GetTransform().SetPosition(
            base + glm::vec3((x - (kBricksX - 1) * 0.5f) * 1.2f, (y - (kBricksY - 1) * 0.5f) * 0.8f, 0.f));
        // A hundredth less than the 1.2 by 0.8 pitch, leaving a thin gap between neighbours.
        b->AddComponent<BoxCollider>(glm::vec3(1.19f, 0.79f, 0.5f));
        auto* rb = b->AddComponent<Rigidbody>();
        // Kinematic bricks hold the wall up until Release makes them dynamic.
        rb->SetIsKinematic(true);
        rb->SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
        bricks_.push_back(rb);
      }
    }
  }
  void Release() {
    released_ = true;
    for (Rigidbody* rb : bricks_) {
      rb->SetIsKinematic(false);
      rb->AddForce(
          {engine::Random::Range(-3.f, 3.f), engine::Random::Range(2.f, 6.f), engine::Random::Range(8.f, 14.f)},
          engine::ForceMode::Impulse);
    }
  }
  // Returns the wall to its first state, one track length ahead. The pointers are dropped along
  // with the bricks, and the empty list lets Stream build again.
  void Recycle() {
    for (Rigidbody* rb : bricks_) engine::Destroy(rb->gameObject());
    bricks_.clear();
    released_ = false;
    transform()->Translate({0.f, 0.f, kTrackLength}, true);
    solid_->SetEnabled(true);
  }

  BoxCollider* solid_ = nullptr;
  std::vector<Rigidbody*> bricks_;
  bool released_ = false;
};

// The position is set after parenting and is a world position, so callers pass offsets from the
// ragdoll's origin, not from the parent limb.
Rigidbody* Limb(GameObject* parent, const glm::vec3& pos, const glm::vec3& size) {
  GameObject* g = GameObject::Create("Limb", parent);
  g->GetTransform().SetPosition(pos);
  g->AddComponent<BoxCollider>(size);
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetMass(3.f);
  rb->SetAngularDrag(0.5f);
  return rb;
}

// The joint sits on the child, and the anchor is an offset from the child's centre. For the chest,
// 0.42 above the pelvis, -0.21 puts it halfway between the two.
void Link(Rigidbody* child, Rigidbody* parent, const glm::vec3& anchor) {
  auto* j = child->gameObject()->AddComponent<engine::CharacterJoint>();
  j->SetAnchor(anchor);
  j->SetConnectedBody(parent);
}

std::vector<Rigidbody*> BuildRagdoll(const glm::vec3& at) {
  std::vector<Rigidbody*> parts;
  Rigidbody* pelvis = Limb(nullptr, at, {0.6f, 0.4f, 0.3f});
  Rigidbody* chest = Limb(pelvis->gameObject(), at + glm::vec3(0, 0.42f, 0), {0.6f, 0.4f, 0.3f});
  Rigidbody* head = Limb(chest->gameObject(), at + glm::vec3(0, 0.85f, 0), {0.35f, 0.35f, 0.35f});
  Link(chest, pelvis, {0, -0.21f, 0});
  Link(head, chest, {0, -0.2f, 0});
  // The order matters: Director punches index 1, the chest. Four limbs for each side follow,
  // making eleven bodies.
  parts = {pelvis, chest, head};
  for (float s : {-1.f, 1.f}) {
    Rigidbody* upper = Limb(chest->gameObject(), at + glm::vec3(s * 0.55f, 0.5f, 0), {0.4f, 0.15f, 0.15f});
    Rigidbody* lower = Limb(upper->gameObject(), at + glm::vec3(s * 0.97f, 0.5f, 0), {0.4f, 0.13f, 0.13f});
    Rigidbody* thigh = Limb(pelvis->gameObject(), at + glm::vec3(s * 0.18f, -0.45f, 0), {0.18f, 0.45f, 0.18f});
    Rigidbody* shin = Limb(thigh->gameObject(), at + glm::vec3(s * 0.18f, -0.92f, 0), {0.16f, 0.45f, 0.16f});
    Link(upper, chest, {-s * 0.21f, 0, 0});
    Link(lower, upper, {-s * 0.21f, 0, 0});
    Link(thigh, pelvis, {0, 0.23f, 0});
    Link(shin, thigh, {0, 0.23f, 0});
    parts.insert(parts.end(), {upper, lower, thigh, shin});
  }
  return parts;
}

class Director : public engine::Component {
 public:
  void FixedUpdate() override {
    heroZ_ += kHeroSpeed * engine::Time::DeltaTime();
    // The hero moves before the walls are streamed, so they react to this step's position.
    hero->transform()->SetPosition({0.f, 1.f, heroZ_});
    for (Wall* w : walls) w->Stream(heroZ_);
    for (GameObject* t : triggers)
      if (t->GetTransform().Position().z < heroZ_ - kStreamRadius)
        t->GetTransform().Translate({0.f, 0.f, kTrackLength}, true);
    sincePunch_ += engine::Time::DeltaTime();
    if (sincePunch_ >= kPunchEvery) {
      sincePunch_ = 0.f;
      ragdoll[1]->AddForce({engine::Random::Range(-5.f, 5.f), 25.f, engine::Random::Range(-5.f, 5.f)},
                           engine::ForceMode::Impulse);
    }
  }
  GameObject* hero = nullptr;
  std::vector<Wall*> walls;
  std::vector<GameObject*> triggers;
  std::vector<Rigidbody*> ragdoll;

 private:
  // Matches the hero's starting z in the benchmark; a different value would make it jump on the
  // first step.
  float heroZ_ = -20.f;
  float sincePunch_ = 0.f;
};

// Counts what the hero touches, so the run shows the pickups and bricks really reach game code.
class HitCounter : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider*) override { ++pickups; }
  void OnCollisionEnter(const engine::Collision&) override { ++hits; }
  int pickups = 0;
  int hits = 0;
};

// Takes a copy because it sorts. The rank is rounded to the nearest sample without averaging: for
// four values and q = 0.5, 3 * 0.5 + 0.5 gives index 2, the third smallest.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// The smash scenario of a level: streamed brick walls burst by a running capsule, a punched ragdoll and
// 200 pickups, for 60 simulated seconds. Timings and allocations cover the physics step only.
// Argument 1 streams walls in within 30 units; 0 keeps every wall's bricks in the world for comparison.
void BM_PhysicsSmashLevel(benchmark::State& state) {
  const bool streaming = state.range(0) != 0;
  auto& eng = engine::Engine::Instance();
  std::vector<double> stepMs;
  std::uint64_t allocSteps = 0, allocTotal = 0, steadySteps = 0;
  int maxBodies = 0;
  for (auto _ : state) {
    eng.ResetForTests();
    // A fixed seed gives both variants the same pickup layout.
    engine::Random::Seed(7);
    GameObject* ground = GameObject::Create("Ground");
    ground->GetTransform().SetPosition({0.f, -0.5f, kTrackLength * 0.5f});
    ground->AddComponent<BoxCollider>(glm::vec3(12.f, 1.f, kTrackLength * 4.f));

    auto* director = GameObject::Create("Director")->AddComponent<Director>();
    GameObject* hero = GameObject::Create("Hero");
    hero->GetTransform().SetPosition({0.f, 1.f, -20.f});
    hero->AddComponent<engine::CapsuleCollider>(0.5f, 2.f);
    hero->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* counter = hero->AddComponent<HitCounter>();
    director->hero = hero;
    for (int i = 0; i < kWalls; ++i) {
      GameObject* w = GameObject::Create("Wall");
      w->GetTransform().SetPosition({0.f, kBricksY * 0.4f, 10.f + i * kWallSpacing});
      director->walls.push_back(w->AddComponent<Wall>());
      // Set before the first fixed step, so that step builds the bricks of all the walls.
      if (!streaming) director->walls.back()->streamAhead = 1e9f;
    }
    for (int i = 0; i < kTriggers; ++i) {
      GameObject* t = GameObject::Create("Pickup");
      t->GetTransform().SetPosition({engine::Random::Range(-4.f, 4.f), 1.f, 5.f + i * (kTrackLength / kTriggers)});
      t->AddComponent<engine::SphereCollider>(0.6f)->SetIsTrigger(true);
      director->triggers.push_back(t);
    }
    director->ragdoll = BuildRagdoll({-4.5f, 1.5f, 0.f});

    std::chrono::steady_clock::time_point t0;
    std::uint64_t a0 = 0, p0 = 0;
    // The extreme order values place this hook and its partner at the two ends of the physics
    // phase. The clock is read last here and first in the other, which keeps the counter reads out
    // of the timing.
    const int before = eng.AddHook(
        engine::FramePhase::Physics,
        [&] {
          a0 = bench::AllocationCount();
          p0 = engine::Physics::GetStats().poolSystemAllocations;
          t0 = std::chrono::steady_clock::now();
        },
        -1000000);
    int step = 0;
    const int warmup = 250;  // the first five seconds fill the pools and caches
    const int after = eng.AddHook(
        engine::FramePhase::Physics,
        [&] {
          const auto t1 = std::chrono::steady_clock::now();
          // Adds the physics pools' own system allocations to the heap count.
          const std::uint64_t allocs =
              (bench::AllocationCount() - a0) + (engine::Physics::GetStats().poolSystemAllocations - p0);
          if (step++ < warmup) return;
          // Growth of this vector is not charged to any step, since the counters are read again
          // before the next one.
          stepMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
          ++steadySteps;
          allocTotal += allocs;
          if (allocs > 0) ++allocSteps;
        },
        1000000);
    // Adding 0.5 rounds to the nearest whole step, where plain truncation could lose one to
    // floating-point error. A step of 0.02 s gives 3000 steps, 2750 of them measured.
    const int total = static_cast<int>(kSeconds / engine::Time::FixedDeltaTime() + 0.5);
    for (int i = 0; i < total; ++i) {
      eng.Frame(engine::Time::FixedDeltaTime());
      maxBodies = std::max(maxBodies, engine::Physics::GetStats().bodies);
    }
    // Both hooks capture locals of this iteration by reference, so they must go before it ends.
    eng.RemoveHook(before);
    eng.RemoveHook(after);
    const engine::Physics::Stats stats = engine::Physics::GetStats();
    state.counters["bodies_end"] = stats.bodies;
    state.counters["awake_end"] = stats.awakeBodies;
    state.counters["pickups"] = counter->pickups;
    state.counters["hero_hits"] = counter->hits;
    eng.ResetForTests();
  }
  // With 2750 samples the 99.9th percentile is index 2746, the fourth slowest step.
  const double median = Percentile(stepMs, 0.5);
  state.counters["step_median_ms"] = median;
  state.counters["step_p99_ms"] = Percentile(stepMs, 0.99);
  state.counters["step_p999_ms"] = Percentile(stepMs, 0.999);
  state.counters["p999_over_median"] = median > 0 ? Percentile(stepMs, 0.999) / median : 0.0;
  state.counters["allocs_per_step"] =
      steadySteps ? static_cast<double>(allocTotal) / static_cast<double>(steadySteps) : 0.0;
  state.counters["alloc_free_step_pct"] =
      steadySteps ? 100.0 * static_cast<double>(steadySteps - allocSteps) / static_cast<double>(steadySteps) : 0.0;
  // The peak includes the warm-up steps, unlike the timings.
  state.counters["bodies_max"] = maxBodies;
}
// One iteration is a whole simulated minute, so the reported time also covers building the level;
// the per-step cost is in the counters.
BENCHMARK(BM_PhysicsSmashLevel)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
