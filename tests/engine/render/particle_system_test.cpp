#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class ParticleTest : public testing_support::EngineTest {
 protected:
  ParticleSystem* Make() {
    auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0.f;
    return ps;
  }
};

TEST_F(ParticleTest, RateAndBurstsEmitOnScheduleHeadless) {
  auto* ps = Make();
  ps->rateOverTime = 30.f;
  ps->startLifetime = {10.f, 10.f};
  ps->duration = 1.f;
  ps->bursts = {{0.f, 5}, {0.5f, 7}};
  Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 5) << "burst at 0 fires on the first step";
  Advance(1.0);
  EXPECT_NEAR(ps->ParticleCount(), 5 + 7 + 30 + 5, 2) << "one cycle of rate, both bursts, then the next cycle's first";
  ps->maxParticles = 10;
  ps->Clear();
  ps->Emit(50);
  EXPECT_EQ(ps->ParticleCount(), 10);
}

TEST_F(ParticleTest, ParticlesAgeOutAndOneShotSystemsStop) {
  auto* ps = Make();
  ps->looping = false;
  ps->duration = 0.2f;
  ps->startLifetime = {0.5f, 0.5f};
  ps->bursts = {{0.f, 20}};
  Frames(1);
  EXPECT_TRUE(ps->IsPlaying());
  Advance(0.3);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsAlive()) << "stopped emitting, particles still in flight";
  EXPECT_EQ(ps->ParticleCount(), 20);
  Advance(0.3);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 20) << "replay fires the burst again";
  ps->Stop(true);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleTest, GravityColourAndSizeOverLife) {
  auto* ps = Make();
  ps->simulationSpace = SimulationSpace::World;
  ps->shape = EmitShape::Point;
  ps->startSpeed = {0.f, 0.f};
  ps->gravityModifier = 1.f;
  ps->startLifetime = {2.f, 2.f};
  ps->startSize = {2.f, 2.f};
  ps->colorOverLifetime.keys = {{0.f, Color(1.f)}, {1.f, Color(1, 1, 1, 0)}};
  ps->sizeOverLifetime.keys = {{0.f, 1.f}, {1.f, 0.f}};
  ps->transform()->SetPosition({0, 10, 0});
  ps->Emit(1);
  Advance(1.0);
  ASSERT_EQ(ps->ParticleCount(), 1);
  const auto& p = ps->Particles()[0];
  EXPECT_NEAR(ps->WorldPosition(p).y, 10.f - 0.5f * 9.81f, 0.3f);
  EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 0.02f);
  EXPECT_NEAR(ps->SizeOf(p), 1.f, 0.02f);
}

TEST_F(ParticleTest, LocalSpaceParticlesFollowTheEmitter) {
  auto* ps = Make();
  ps->shape = EmitShape::Point;
  ps->startSpeed = {0.f, 0.f};
  ps->startLifetime = {5.f, 5.f};
  ps->Emit(1);
  ps->transform()->SetPosition({3, 0, 0});
  EXPECT_NEAR(ps->WorldPosition(ps->Particles()[0]).x, 3.f, 1e-5f);
  ps->simulationSpace = SimulationSpace::World;
  ps->Clear();
  ps->Emit(1);
  ps->transform()->SetPosition({0, 0, 0});
  EXPECT_NEAR(ps->WorldPosition(ps->Particles()[0]).x, 3.f, 1e-5f) << "world particles stay where they were born";
}

// Settings known when the system wakes, as a template gives them.
TEST_F(ParticleTest, RoomTakenAtWakeHoldsEveryParticleInFlight) {
  struct Case {
    const char* name;
    bool looping;
    float duration, rate, lifeMin, lifeMax;
    std::vector<ParticleSystem::Burst> bursts;
    int maxParticles;
  };
  const Case kCases[] = {
      {"one burst", false, 0.2f, 0.f, 0.6f, 1.1f, {{0.f, 36}}, 1000},
      {"steady rate", true, 1.f, 40.f, 0.5f, 1.5f, {}, 1000},
      {"bursts outliving their cycle", true, 0.25f, 0.f, 1.f, 1.f, {{0.f, 5}, {0.1f, 3}}, 1000},
      {"rate and bursts, one shot", false, 0.5f, 30.f, 2.f, 2.f, {{0.f, 10}, {0.4f, 10}}, 1000},
      {"capped", true, 1.f, 500.f, 3.f, 3.f, {}, 64},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Prefab fx("Fx", [&c](GameObject& root) {
      auto* ps = root.AddComponent<ParticleSystem>();
      ps->looping = c.looping;
      ps->duration = c.duration;
      ps->rateOverTime = c.rate;
      ps->startLifetime = {c.lifeMin, c.lifeMax};
      ps->bursts = c.bursts;
      ps->maxParticles = c.maxParticles;
    });
    GameObject* g = Instantiate(fx, nullptr);
    auto* ps = g->GetComponent<ParticleSystem>();
    const std::size_t room = ps->Particles().capacity();
    EXPECT_GE(room, static_cast<std::size_t>(ps->PeakParticleCount()));
    EXPECT_LE(ps->PeakParticleCount(), c.maxParticles);
    int most = 0;
    for (int i = 0; i < 300; ++i) {
      Frames(1);
      most = std::max(most, ps->ParticleCount());
    }
    EXPECT_GT(most, 0);
    EXPECT_LE(most, ps->PeakParticleCount());
    EXPECT_EQ(ps->Particles().capacity(), room) << "playing never grew the buffer";
    Destroy(g);
    Frames(1);
  }
}

TEST_F(ParticleTest, TrailKeepsRecentPointsOnly) {
  GameObject* go = GameObject::Create("Hero");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.1f;
  for (int i = 0; i < 60; ++i) {
    go->GetTransform().SetPosition({0, 0, static_cast<float>(i) * 0.2f});
    Frames(1);
  }
  EXPECT_NEAR(trail->PointCount(), 30, 2) << "half a second of points at 60 fps";
  trail->emitting = false;
  Advance(0.6);
  EXPECT_EQ(trail->PointCount(), 0);
}

}  // namespace
}  // namespace engine
