/*
 * Draws the rage effect in two parts: a fixed set of streaks that fly towards the camera in its
 * own space, and a world-space ribbon behind the hero. The rage event only flips a switch;
 * LateUpdate does the moving, recycling streaks while the switch is on and letting them run out
 * once it is off. The ribbon is a ring buffer of timed hero positions, from which the mesh is
 * rebuilt on each update.
 */
#include "content/effects/rage_fx.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "content/obstacles/obstacle_looks.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "game/core/run_context.h"

namespace content {

namespace {

// Alpha-blended rather than added: the road is pale, and light added to it barely shows.
engine::MaterialPtr GlowMaterial() {
  // One material serves the streaks and the ribbon. It is held by a pointer that is not deleted,
  // so it stays usable during shutdown.
  static auto* m = new engine::MaterialPtr([] {
    auto mat = engine::MakeTransparent(std::make_shared<engine::Material>(engine::ShaderKind::Unlit, "RageGlow"));
    // The ribbon's winding depends on where the camera stands, so both faces have to draw.
    mat->cullBackFaces = false;
    return mat;
  }());
  return *m;
}

constexpr engine::Color kTrailHead{0.3f, 0.9f, 1.f, 0.8f};
constexpr engine::Color kTrailTail{0.55f, 0.25f, 1.f, 0.f};

}  // namespace

void RageFx::Awake() {
  const engine::MeshPtr streak = looks::SharedBox({0.05f, 0.05f, 3.2f}, {1.f, 1.f, 1.f, 0.75f});
  for (Streak& s : streaks_) {
    engine::GameObject* g = engine::GameObject::Create("RageStreak", gameObject());
    s.renderer = g->AddComponent<engine::MeshRenderer>(streak, GlowMaterial());
    s.renderer->visible = false;
    s.transform = &g->GetTransform();
  }
  trailMesh_ = std::make_shared<engine::Mesh>("RageTrail");
  trailMesh_->vertices.reserve(2 * (kTrailPoints + 1));
  // Each gap between two points is a quad of two triangles, hence six indices.
  trailMesh_->indices.reserve(6 * kTrailPoints);
  // World-space vertices: the ribbon's own object stays at the origin, outside the camera.
  engine::GameObject* trail = engine::GameObject::Create("RageTrail");
  trailRenderer_ = trail->AddComponent<engine::MeshRenderer>(trailMesh_, GlowMaterial());
  trailObject_ = trail;
}

void RageFx::OnEnable() {
  rageSub_ = game::PlayersCharacter::OnRageActivated.Subscribe([this](bool on) { SetOn(on); });
}

void RageFx::OnDisable() {
  rageSub_.Reset();
  on_ = false;
  for (Streak& s : streaks_) {
    s.live = false;
    if (s.renderer) s.renderer->visible = false;
  }
  trailCount_ = 0;
  // With no points left this empties the mesh; LateUpdate does not run on a disabled component, so
  // the ribbon would otherwise stay on screen.
  BuildTrailMesh();
}

// Repeated calls with the same value do nothing, so streaks in flight are not scattered again.
// Switching off hides nothing at once: live streaks finish their run and the ribbon ages away.
void RageFx::SetOn(bool on) {
  if (on == on_) return;
  on_ = on;
  if (on) {
    // The view fills at once: every streak starts somewhere along the way in.
    for (Streak& s : streaks_) Respawn(s, rng_.Range(streakNear + 2.f, streakFar));
    // Points left from an earlier rage would be joined to the new ones by a long stretch of
    // ribbon.
    trailCount_ = 0;
  }
  engine::Trace::Emit("rage_fx", {{"on", on}, {"streaks", on ? kStreaks : 0}});
}

int RageFx::StreaksShown() const {
  int n = 0;
  for (const Streak& s : streaks_) n += s.live ? 1 : 0;
  return n;
}

void RageFx::Respawn(Streak& s, float z) {
  const float a = rng_.Range(0.f, 6.2831853f);
  const float r = rng_.Range(innerRadius, outerRadius);
  // The ring is flattened to 0.8 of its height and raised by 0.6: at radius 7 the heights run from
  // -5 to 6.2.
  s.local = {r * std::cos(a), 0.6f + 0.8f * r * std::sin(a), z};
  s.live = true;
  if (s.renderer) s.renderer->visible = true;
  if (s.transform) s.transform->SetLocalPosition(s.local);
}

void RageFx::UpdateStreaks(float dt) {
  for (Streak& s : streaks_) {
    if (!s.live) continue;
    s.local.z -= streakSpeed * dt;
    if (s.local.z < streakNear) {
      if (on_) {
        // The random setback of up to 6 units keeps streaks that pass the lens together from
        // returning together.
        Respawn(s, streakFar - rng_.Range(0.f, 6.f));
      } else {
        s.live = false;
        if (s.renderer) s.renderer->visible = false;
      }
      continue;
    }
    if (s.transform) s.transform->SetLocalPosition(s.local);
  }
}

void RageFx::UpdateTrail() {
  const double now = engine::Time::GameTime();
  game::RunContext* run = game::RunContext::Current();
  game::PlayersCharacter* hero = run && run->player ? run->player->CurrentCharacter() : nullptr;
  if (on_ && hero) {
    const glm::vec3 p = hero->transform()->Position() + glm::vec3(0.f, 1.1f, 0.f);
    // A point is added only after 0.25 units of movement, so a hero standing still does not fill
    // the ring with points in one place.
    if (trailCount_ == 0 || glm::distance(trail_[static_cast<std::size_t>(trailHead_)].position, p) > 0.25f) {
      trailHead_ = (trailHead_ + 1) % kTrailPoints;
      trail_[static_cast<std::size_t>(trailHead_)] = {p, now};
      trailCount_ = std::min(trailCount_ + 1, kTrailPoints);
    }
  }
  // Points older than the trail's time fall off its end.
  while (trailCount_ > 0) {
    // With the head at 2 and 5 points, the oldest is (2 - 5 + 1 + 20) % 20 = 18. Points lie in
    // order of age, so the loop can stop at the first one young enough.
    const int oldest = (trailHead_ - trailCount_ + 1 + kTrailPoints) % kTrailPoints;
    if (now - trail_[static_cast<std::size_t>(oldest)].born <= trailTime) break;
    --trailCount_;
  }
  BuildTrailMesh();
}

void RageFx::BuildTrailMesh() {
  if (!trailMesh_) return;
  trailMesh_->vertices.clear();
  trailMesh_->indices.clear();
  if (trailCount_ >= 2) {
    const glm::vec3 eye = transform()->Position();
    const double now = engine::Time::GameTime();
    for (int i = 0; i < trailCount_; ++i) {
      const auto at = [this](int k) {
        return trail_[static_cast<std::size_t>((trailHead_ - k + kTrailPoints) % kTrailPoints)];
      };
      const TrailPoint& p = at(i);
      // The direction runs between the neighbours on both sides; at either end the point itself
      // stands in for the missing neighbour.
      const glm::vec3 along = at(std::max(0, i - 1)).position - at(std::min(trailCount_ - 1, i + 1)).position;
      // Crossing the ribbon's direction with the line to the camera turns its flat side to the
      // viewer.
      glm::vec3 side = glm::cross(along, eye - p.position);
      const float len = glm::length(side);
      // When the camera looks straight along the ribbon the cross product vanishes, and
      // normalising it would divide by zero.
      side = len > 1e-5f ? side / len : glm::vec3(1.f, 0.f, 0.f);
      const float age = std::clamp(static_cast<float>((now - p.born) / std::max(trailTime, 1e-3f)), 0.f, 1.f);
      // Half the width at this age: with the defaults, a point 0.11 s old has age 0.5, so w is 0.2
      // and the ribbon is 0.4 wide there.
      const float w = trailWidth * 0.5f * (1.f - age);
      const engine::Color c = glm::mix(kTrailHead, kTrailTail, age);
      trailMesh_->vertices.push_back({p.position - side * w, {0.f, 1.f, 0.f}, c, {0.f, 0.f}});
      trailMesh_->vertices.push_back({p.position + side * w, {0.f, 1.f, 0.f}, c, {0.f, 1.f}});
    }
    for (std::uint32_t i = 0; i + 1 < static_cast<std::uint32_t>(trailCount_); ++i) {
      const std::uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
      for (std::uint32_t k : {a, c, d, a, d, b}) trailMesh_->indices.push_back(k);
    }
  }
  // Also needed when the mesh was just emptied, so that the last ribbon goes away.
  trailMesh_->MarkChanged();
}

void RageFx::OnDestroy() {
  // The ribbon's object was created without a parent, so it does not go when this one is
  // destroyed.
  if (engine::GameObject* trail = trailObject_.Get()) engine::Destroy(trail);
}

void RageFx::LateUpdate() {
  const float dt = engine::Time::DeltaTime();
  if (dt > 0.f) UpdateStreaks(dt);
  // Keeps running after rage ends until the last point has expired; that same update leaves the
  // mesh empty.
  if (on_ || trailCount_ > 0) UpdateTrail();
}

}  // namespace content
