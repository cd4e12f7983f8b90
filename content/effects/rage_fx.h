#pragma once
// What rage looks like besides the hero's own sparks: white streaks rushing past the lens and a
// cyan-to-violet ribbon trailing the hero, while rage lasts. Lives on the main camera. Both are
// drawn from pieces made once, moved by this component alone, with a random stream of their own.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/obstacles/debris_pool.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace content {

class RageFx : public engine::Component {
 public:
  static constexpr int kStreaks = 36;
  static constexpr int kTrailPoints = 20;

  // Streaks, in the camera's own space: how far ahead they start and how fast they come.
  float streakFar = 32.f;
  float streakNear = 0.5f;
  float streakSpeed = 75.f;
  float innerRadius = 2.2f;  // keeps the middle of the view, where the hero runs, clear
  float outerRadius = 7.f;
  // The ribbon: how long a point of it lives, and its width at the hero.
  float trailTime = 0.22f;
  float trailWidth = 0.8f;

  void Awake() override;      // makes the streaks (hidden) and the ribbon
  void OnEnable() override;   // follows the hero's rage
  void OnDisable() override;  // stops, and hides everything
  void LateUpdate() override;  // after the camera and the hero moved
  void OnDestroy() override;   // the ribbon's object goes with us

  void SetOn(bool on);
  bool IsOn() const { return on_; }
  int StreaksShown() const;
  int TrailPointCount() const { return trailCount_; }

 private:
  struct Streak {
    engine::MeshRenderer* renderer = nullptr;
    engine::Transform* transform = nullptr;
    glm::vec3 local{0.f};
    bool live = false;
  };
  struct TrailPoint {
    glm::vec3 position{0.f};
    double born = 0.0;
  };
  void Respawn(Streak& s, float z);
  void UpdateStreaks(float dt);
  void UpdateTrail();
  void BuildTrailMesh();

  std::array<Streak, kStreaks> streaks_{};
  std::array<TrailPoint, kTrailPoints> trail_{};
  int trailHead_ = 0;  // the newest point
  int trailCount_ = 0;
  engine::MeshPtr trailMesh_;
  engine::ObjectRef<engine::GameObject> trailObject_;
  engine::MeshRenderer* trailRenderer_ = nullptr;
  bool on_ = false;
  game::CosmeticRandom rng_{0x5EED0FA6Eull};
  engine::Subscription rageSub_;
};

}  // namespace content
