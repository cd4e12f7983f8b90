/*
 * Simulates particles and motion trails on the CPU and turns them into meshes that face the
 * camera. Simulate ages and moves live particles, then sends bursts and the steady rate through
 * Emit, which enforces maxParticles, to Spawn, which fills in one particle. BuildMesh rewrites one
 * reused mesh per object, so its result holds only until the next call, for instance for another
 * camera. Trails record positions in LateUpdate instead and draw them as a ribbon.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {
// Room for a busy level, so switching effects on in play never grows the lists.
std::vector<ParticleSystem*>& Systems() {
  static std::vector<ParticleSystem*> all = [] {
    std::vector<ParticleSystem*> v;
    v.reserve(256);
    return v;
  }();
  return all;
}
std::vector<TrailRenderer*>& Trails() {
  static std::vector<TrailRenderer*> all = [] {
    std::vector<TrailRenderer*> v;
    v.reserve(16);
    return v;
  }();
  return all;
}
constexpr float kGravity = 9.81f;

void Billboard(Mesh& m, glm::vec3 centre, glm::vec3 right, glm::vec3 up, float size, Color c) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  const glm::vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
  m.vertices.push_back({centre - r - u, {0, 0, -1}, c, {0, 1}});
  m.vertices.push_back({centre + r - u, {0, 0, -1}, c, {1, 1}});
  m.vertices.push_back({centre + r + u, {0, 0, -1}, c, {1, 0}});
  m.vertices.push_back({centre - r + u, {0, 0, -1}, c, {0, 0}});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}
}  // namespace

// The ends may be given in either order; equal ends skip the random draw.
float FloatRange::Sample() const { return min == max ? min : Random::Range(std::min(min, max), std::max(min, max)); }

// Keys have to be sorted by time, as the first one at or after t ends the search. Outside the keys
// the end colours hold, and no keys give white, which leaves the start colour unchanged.
Color ColorGradient::Evaluate(float t) const {
  if (keys.empty()) return Color(1.f);
  if (t <= keys.front().first) return keys.front().second;
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].first) {
      const float span = keys[i].first - keys[i - 1].first;
      const float k = span > 1e-6f ? (t - keys[i - 1].first) / span : 1.f;
      return glm::mix(keys[i - 1].second, keys[i].second, k);
    }
  return keys.back().second;
}

// Follows the same rules as the gradient: keys (0, 1) and (0.5, 0) give 0.5 at t = 0.25. No keys
// give 1, which leaves the start size unchanged.
float FloatCurve::Evaluate(float t) const {
  if (keys.empty()) return 1.f;
  if (t <= keys.front().first) return keys.front().second;
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].first) {
      const float span = keys[i].first - keys[i - 1].first;
      const float k = span > 1e-6f ? (t - keys[i - 1].first) / span : 1.f;
      return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * k;
    }
  return keys.back().second;
}

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Systems(); }

int ParticleSystem::TotalParticleCount() {
  int n = 0;
  for (auto* s : Systems()) n += s->ParticleCount();
  return n;
}

int ParticleSystem::PeakParticleCount() const {
  const float life = std::max({0.01f, startLifetime.min, startLifetime.max});
  const float d = std::max(duration, 1e-3f);
  int perCycle = 0;
  for (const Burst& b : bursts) perCycle += std::max(b.count, 0);
  // A looping system's bursts come back every cycle while older ones are still in flight.
  const float cycles = looping ? std::ceil(life / d) + 1.f : 1.f;
  const float emitting = looping ? life : std::min(life, d);
  // Looping with duration 1, lifetime 2.5, one burst of 10 and a rate of 20 gives 4 cycles, so 40
  // + 50 + 1 = 91. The sum is a double so that large settings are clamped to maxParticles before
  // the cast to int. Direct calls to Emit are not counted.
  const double peak = static_cast<double>(perCycle) * cycles + std::ceil(std::max(rateOverTime, 0.f) * emitting) + 1.0;
  return static_cast<int>(std::clamp(peak, 0.0, static_cast<double>(std::max(maxParticles, 0))));
}

void ParticleSystem::Reserve(std::size_t count) {
  if (count > particles_.capacity()) particles_.reserve(count);
  // Meshes are only built where something draws them.
  if (Renderer::Active() && count * 4 > mesh_.vertices.capacity()) {
    mesh_.vertices.reserve(count * 4);
    mesh_.indices.reserve(count * 6);
  }
}

void ParticleSystem::Awake() {
  ReserveAhead();
  if (playOnAwake) Play();
}
void ParticleSystem::OnEnable() { Systems().push_back(this); }
void ParticleSystem::OnDisable() { std::erase(Systems(), this); }
void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Play() {
  // Calling this while playing does not restart the cycle; Stop has to come first.
  if (playing_) return;
  playing_ = true;
  time_ = 0.f;
  emitCarry_ = 0.f;
  nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  // Particles beyond the limit are dropped, not queued for later.
  const int room = maxParticles - static_cast<int>(particles_.size());
  const int n = std::min(count, room);
  if (n <= 0) return;
  // Settings changed since waking: grown once to what this emission needs, not particle by particle.
  if (particles_.size() + static_cast<std::size_t>(n) > particles_.capacity())
    Reserve(std::max({particles_.size() + static_cast<std::size_t>(n), 2 * particles_.capacity(),
                      static_cast<std::size_t>(PeakParticleCount())}));
  for (int i = 0; i < n; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  Particle p;
  glm::vec3 dir(0, 0, 1), pos(0.f);
  switch (shape) {
    case EmitShape::Point:
      break;
    case EmitShape::Sphere: {
      // Uniform z with a uniform angle spreads directions evenly over the sphere. The cube root
      // does the same for volume: a draw of 0.125 gives half the radius, which encloses an eighth
      // of the space.
      const float z = Random::Range(-1.f, 1.f), a = Random::Range(0.f, glm::two_pi<float>());
      const float r = std::sqrt(std::max(0.f, 1.f - z * z));
      dir = {r * std::cos(a), r * std::sin(a), z};
      pos = dir * shapeRadius * std::cbrt(Random::Value());
      break;
    }
    case EmitShape::Cone: {
      const float a = Random::Range(0.f, glm::two_pi<float>());
      // The cone opens along local +Z. The clamp stays short of 90 degrees, where the tangent
      // blows up, and the square root stops directions from crowding round the axis.
      const float spread = std::tan(glm::radians(std::clamp(coneAngle, 0.f, 89.f))) * std::sqrt(Random::Value());
      dir = glm::normalize(glm::vec3(spread * std::cos(a), spread * std::sin(a), 1.f));
      const float rr = shapeRadius * std::sqrt(Random::Value());
      // Reuses the angle of the direction, so a particle starts on the side it flies towards and
      // paths do not cross the axis.
      pos = {rr * std::cos(a), rr * std::sin(a), 0.f};
      break;
    }
    case EmitShape::Box:
      pos = glm::vec3(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f)) * boxSize;
      break;
  }
  p.velocity = dir * startSpeed.Sample();
  p.position = pos;
  if (simulationSpace == SimulationSpace::World) {
    // World-space particles are placed once and then ignore the emitter's movement; local ones
    // stay relative to it until WorldPosition converts them.
    p.position = transform()->TransformPoint(pos);
    p.velocity = transform()->TransformDirection(p.velocity);
  }
  // The floor keeps age / lifetime in ColorOf and SizeOf from dividing by zero.
  p.lifetime = std::max(0.01f, startLifetime.Sample());
  p.startSize = startSize.Sample();
  p.startColor = glm::mix(startColorMin, startColorMax, Random::Value());
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.f) return;
  // Age and move what is in flight first, so a burst this frame starts at its emitter.
  const glm::vec3 g = glm::vec3(0.f, -kGravity * gravityModifier, 0.f);
  const glm::vec3 gLocal =
      simulationSpace == SimulationSpace::Local ? glm::vec3(transform()->WorldToLocal() * glm::vec4(g, 0.f)) : g;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gLocal * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  // Comes after the ageing step, so particles already in flight finish their lives after Stop.
  if (!playing_) return;
  const float before = time_;
  time_ += dt;
  const float d = std::max(duration, 1e-3f);
  // Bursts between before and time_, wrapping at the end of a looping cycle.
  auto runBursts = [&](float from, float to) {
    // The range includes from but not to, so a burst on a frame boundary fires once, in the later
    // frame. As to never exceeds the duration, a burst timed at or past it does not fire.
    for (const Burst& b : bursts)
      if (b.time >= from && b.time < to) Emit(b.count);
  };
  if (before == 0.f)
    runBursts(-1.f, std::min(time_, d));
  else
    runBursts(before, std::min(time_, d));
  emitCarry_ += rateOverTime * dt;
  // Carries the fraction over so low rates still emit: 25 per second at 0.016 s adds 0.4 a frame,
  // so the third frame reaches 1.2, emits one and keeps 0.2.
  const int n = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(n);
  Emit(n);
  if (time_ >= d) {
    if (looping) {
      time_ = std::fmod(time_, d);
      // Fires what the new cycle has already passed. With duration 1, a step from 0.95 to 1.05
      // covers 0.95 to 1 above and the start up to 0.05 here.
      runBursts(-1.f, time_);
    } else {
      playing_ = false;
    }
  }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  return p.startColor * colorOverLifetime.Evaluate(p.age / p.lifetime);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.startSize * sizeOverLifetime.Evaluate(p.age / p.lifetime);
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == SimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

const Mesh& ParticleSystem::BuildMesh(const Camera& camera) {
  mesh_.vertices.clear();
  mesh_.indices.clear();
  // Room for every particle, taken at once (and kept) when more fly than there was room for.
  if (particles_.size() * 4 > mesh_.vertices.capacity()) {
    mesh_.vertices.reserve(particles_.capacity() * 4);
    mesh_.indices.reserve(particles_.capacity() * 6);
  }
  const glm::vec3 right = camera.transform()->Right(), up = camera.transform()->Up();
  const glm::vec3 scale = simulationSpace == SimulationSpace::Local ? transform()->LossyScale() : glm::vec3(1.f);
  // A billboard has a single size, so uneven scale is averaged: (2, 1, 1) gives about 1.33.
  const float s = (std::abs(scale.x) + std::abs(scale.y) + std::abs(scale.z)) / 3.f;
  for (const Particle& p : particles_) Billboard(mesh_, WorldPosition(p), right, up, SizeOf(p) * s, ColorOf(p));
  mesh_.MarkChanged();
  return mesh_;
}

const std::vector<TrailRenderer*>& TrailRenderer::All() { return Trails(); }
void TrailRenderer::OnEnable() { Trails().push_back(this); }
void TrailRenderer::OnDisable() {
  std::erase(Trails(), this);
  // Without this, enabling the trail again elsewhere could draw a streak from the old place.
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  const double now = Time::GameTime();
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  // Comes after the expiry loop, so a trail that stops emitting still shortens from its oldest
  // end.
  if (!emitting) return;
  const glm::vec3 p = transform()->Position();
  if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

const Mesh& TrailRenderer::BuildMesh(const Camera& camera) {
  mesh_.vertices.clear();
  mesh_.indices.clear();
  std::vector<Point>& pts = drawn_;
  pts.assign(points_.begin(), points_.end());
  // Adds the current position to the drawn copy only, so the ribbon reaches the object even before
  // it has moved minVertexDistance.
  if (emitting) pts.push_back({transform()->Position(), Time::GameTime()});
  if (pts.size() >= 2) {
    const glm::vec3 eye = camera.transform()->Position();
    const double now = Time::GameTime();
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const glm::vec3 a = pts[i > 0 ? i - 1 : 0].position, b = pts[i + 1 < pts.size() ? i + 1 : i].position;
      glm::vec3 along = b - a;
      if (glm::length(along) < 1e-6f) along = glm::vec3(0, 0, 1);
      // Square to both the path and the view direction, so the ribbon turns its flat side to the
      // camera. Looking straight along the path leaves no such direction, hence the fixed
      // fallback.
      glm::vec3 side = glm::cross(along, eye - pts[i].position);
      const float len = glm::length(side);
      side = len > 1e-6f ? side / len : glm::vec3(1, 0, 0);
      // 0 at the newest point, 1 at the oldest
      const float age = std::clamp(static_cast<float>((now - pts[i].born) / std::max(time, 1e-3f)), 0.f, 1.f);
      // Halved because the point is widened to both sides. With time = 2, a point one second old
      // has age 0.5 and lies midway between the start and end widths.
      const float w = glm::mix(startWidth, endWidth, age) * 0.5f;
      const Color c = glm::mix(startColor, endColor, age);
      const float u = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
      mesh_.vertices.push_back({pts[i].position - side * w, {0, 1, 0}, c, {u, 0}});
      mesh_.vertices.push_back({pts[i].position + side * w, {0, 1, 0}, c, {u, 1}});
    }
    for (std::uint32_t i = 0; i + 1 < pts.size(); ++i) {
      const std::uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
      // Each point owns two vertices, so the first segment joins 0 to 3 as triangles 0 2 3 and 0 3
      // 1.
      for (std::uint32_t k : {a, c, d, a, d, b}) mesh_.indices.push_back(k);
    }
  }
  mesh_.MarkChanged();
  return mesh_;
}

// Built on the first call and then shared, so editing the result changes every user of it.
MaterialPtr DefaultParticleMaterial() {
  static MaterialPtr m = [] {
    auto mat = std::make_shared<Material>(ShaderKind::Particle, "Default-Particle");
    auto tex = std::make_shared<Texture>("SoftDot", 64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f) / 32.f - 1.f, dy = (static_cast<float>(y) + 0.5f) / 32.f - 1.f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = std::clamp(1.f - r, 0.f, 1.f);
        // A smooth falloff from the centre: r = 0.5 gives 0.5, and corners beyond r = 1 are clear.
        // The dot is white so that the particle's own colour shows unchanged.
        tex->SetPixel(x, y, {1.f, 1.f, 1.f, a * a * (3.f - 2.f * a)});
      }
    tex->MarkChanged();
    mat->SetTexture("_MainTex", tex);
    return mat;
  }();
  return m;
}

}  // namespace engine
