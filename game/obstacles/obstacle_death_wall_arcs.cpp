#include "game/obstacles/obstacle_death_wall_arcs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/render/mesh_renderer.h"

namespace game {
namespace {

constexpr int kSegments = 9;
const engine::Color kCore{0.85f, 0.95f, 1.f, 1.f};
const engine::Color kGlow{0.25f, 0.55f, 1.f, 0.9f};

// A flat ribbon from a to b through the jagged points, facing -Z (the hero), both sides drawn.
void AddRibbon(engine::Mesh& mesh, const glm::vec3* points, int count, float width, engine::Color color) {
  for (int i = 0; i + 1 < count; ++i) {
    const glm::vec3 a = points[i], b = points[i + 1];
    glm::vec2 d(b.x - a.x, b.y - a.y);
    const float len = glm::length(d);
    d = len > 1e-5f ? d / len : glm::vec2(1.f, 0.f);
    const glm::vec3 side = glm::vec3(-d.y, d.x, 0.f) * (0.5f * width);
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const glm::vec3& p : {a - side, a + side, b + side, b - side})
      mesh.vertices.push_back({p, {0.f, 0.f, -1.f}, color, {0.f, 0.f}});
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) mesh.indices.push_back(base + k);
  }
}

}  // namespace

void DeathWallArcs::Awake() {
  mesh_ = std::make_shared<engine::Mesh>("DeathWallArcs");
  if (renderer) {
    renderer->SetMesh(mesh_);
    renderer->visible = false;
  }
}

float DeathWallArcs::Next() {
  seed_ = seed_ * 1664525u + 1013904223u;
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void DeathWallArcs::Play() {
  playing_ = true;
  clock_ = 0.f;
  redrawClock_ = 0.f;
  Redraw();
  engine::Trace::Emit("death_wall_arcs", {{"arcs", arcCount}, {"seconds", lifeSeconds}});
}

void DeathWallArcs::Update() {
  if (!playing_) return;
  // Real time: the shock crackles at its own pace whatever the game clock does.
  const float dt = engine::Time::UnscaledDeltaTime();
  clock_ += dt;
  redrawClock_ += dt;
  if (clock_ >= lifeSeconds) {
    playing_ = false;
    if (renderer) renderer->visible = false;
    return;
  }
  if (redrawClock_ >= redrawSeconds) {
    redrawClock_ = 0.f;
    Redraw();
  }
}

void DeathWallArcs::Redraw() {
  if (!mesh_) return;
  ++redraws_;
  mesh_->vertices.clear();
  mesh_->indices.clear();
  // Fewer arcs as the shock dies down, and now and then a dark frame: a flicker, not a glow.
  const float fade = std::clamp(1.f - clock_ / std::max(lifeSeconds, 1e-3f), 0.f, 1.f);
  const bool dark = Next() < 0.18f;
  if (renderer) renderer->visible = !dark;
  const int count = std::max(1, static_cast<int>(std::ceil(static_cast<float>(arcCount) * (0.4f + 0.6f * fade))));
  glm::vec3 points[kSegments + 1];
  for (int arc = 0; arc < count; ++arc) {
    const glm::vec3 from((Next() - 0.5f) * area.x, (Next() - 0.5f) * area.y, 0.f);
    // Every third arc lashes out of the panel towards the hero, the others crawl over it.
    const bool lash = arc % 3 == 0;
    const glm::vec3 to = lash ? from + glm::vec3((Next() - 0.5f) * 2.f, (Next() - 0.5f) * 2.f, -reach * (0.5f + 0.5f * Next()))
                              : glm::vec3((Next() - 0.5f) * area.x, (Next() - 0.5f) * area.y, 0.f);
    const float jag = 0.12f * glm::distance(from, to) + 0.15f;
    for (int i = 0; i <= kSegments; ++i) {
      const float t = static_cast<float>(i) / kSegments;
      const float edge = std::sin(t * 3.14159265f);  // pinned at both ends
      points[i] = glm::mix(from, to, t) + glm::vec3(Next() - 0.5f, Next() - 0.5f, lash ? 0.f : -0.05f) * (2.f * jag * edge);
    }
    AddRibbon(*mesh_, points, kSegments + 1, width * 3.f, kGlow);
    AddRibbon(*mesh_, points, kSegments + 1, width, kCore);
  }
  mesh_->MarkChanged();
}

}  // namespace game
