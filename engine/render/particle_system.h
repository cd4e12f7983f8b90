#pragma once
// CPU particle systems drawn as camera-facing quads, and the ribbon trail behind fast movers.
// Headless they still simulate (counts, is-playing) and draw nothing.
#include <deque>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class Camera;

struct FloatRange {
  float min = 1.f, max = 1.f;
  float Sample() const;
};

// Piecewise-linear keys over 0..1 of a particle's life.
struct ColorGradient {
  std::vector<std::pair<float, Color>> keys;  // empty: white
  Color Evaluate(float t) const;
};
struct FloatCurve {
  std::vector<std::pair<float, float>> keys;  // empty: 1
  float Evaluate(float t) const;
};

enum class SimulationSpace { Local, World };
enum class EmitShape { Point, Sphere, Cone, Box };

class ParticleSystem : public Component {
 public:
  struct Burst {
    float time = 0.f;
    int count = 10;
  };
  struct Particle {
    glm::vec3 position{0.f}, velocity{0.f};
    float age = 0.f, lifetime = 1.f;
    float startSize = 1.f;
    Color startColor{1.f};
  };

  // Emission
  float duration = 1.f;
  bool looping = true;
  bool playOnAwake = true;
  float rateOverTime = 10.f;
  std::vector<Burst> bursts;
  int maxParticles = 1000;
  // Particle start values
  FloatRange startLifetime{1.f, 1.f};
  FloatRange startSpeed{5.f, 5.f};
  FloatRange startSize{0.5f, 0.5f};
  Color startColorMin{1.f}, startColorMax{1.f};  // each particle picks between the two
  float gravityModifier = 0.f;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  EmitShape shape = EmitShape::Cone;
  float shapeRadius = 0.2f;
  float coneAngle = 25.f;  // degrees around +Z (local)
  glm::vec3 boxSize{1.f};
  // Over life (multiply the start values)
  ColorGradient colorOverLifetime;
  FloatCurve sizeOverLifetime;
  MaterialPtr material;  // nullptr: soft white dots

  void Play();
  // Stops emitting; live particles fade out on their own unless clear is set.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  void Emit(int count);
  bool IsPlaying() const { return playing_; }
  // Playing or still has particles in flight.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }
  float PlaybackTime() const { return time_; }
  // The most particles these settings keep in flight at once (bursts, rate and lifetime), capped
  // by maxParticles: the room taken when the system wakes, so playing it allocates nothing.
  int PeakParticleCount() const;
  void Simulate(float dt);

  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  glm::vec3 WorldPosition(const Particle& p) const;

  // Renderer side: billboards facing the camera, in world space.
  const Mesh& BuildMesh(const Camera& camera);
  static const std::vector<ParticleSystem*>& All();
  static int TotalParticleCount();

  // Takes the room Awake would, for a system that stays switched off until play: its first
  // emission then allocates nothing.
  void ReserveAhead() { Reserve(static_cast<std::size_t>(PeakParticleCount())); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Spawn();
  void Reserve(std::size_t count);
  std::vector<Particle> particles_;
  bool playing_ = false;
  float time_ = 0.f;
  float emitCarry_ = 0.f;
  std::size_t nextBurst_ = 0;
  Mesh mesh_{"Particles"};
};

class TrailRenderer : public Component {
 public:
  float time = 0.4f;  // seconds a point lives
  float minVertexDistance = 0.2f;
  float startWidth = 0.6f, endWidth = 0.f;
  Color startColor{1.f, 1.f, 1.f, 0.8f}, endColor{1.f, 1.f, 1.f, 0.f};
  bool emitting = true;
  MaterialPtr material;  // nullptr: additive white

  void Clear() { points_.clear(); }
  int PointCount() const { return static_cast<int>(points_.size()); }
  const Mesh& BuildMesh(const Camera& camera);
  static const std::vector<TrailRenderer*>& All();

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Point {
    glm::vec3 position;
    double born;
  };
  std::deque<Point> points_;
  std::vector<Point> drawn_;  // scratch of BuildMesh: the points plus the live head
  Mesh mesh_{"Trail"};
};

// Soft round dot used when a particle system has no material.
MaterialPtr DefaultParticleMaterial();

}  // namespace engine
