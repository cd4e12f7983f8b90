#include "game/obstacles/debris_pool.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace game {

void DebrisPool::Awake() {
  if (!shardMesh) shardMesh = engine::meshes::Cone(0.18f, 0.4f, 3, {0.75f, 0.95f, 1.f, 0.55f});
  if (!chipMesh) chipMesh = engine::meshes::Box(glm::vec3(0.22f));
  if (!shardMaterial) shardMaterial = engine::MakeTransparent(std::make_shared<engine::Material>(engine::ShaderKind::Lit, "DebrisShard"));
  if (!chipMaterial) chipMaterial = std::make_shared<engine::Material>(engine::ShaderKind::Lit, "DebrisChip");
  const int n = std::max(1, capacity);
  pieces_.resize(static_cast<std::size_t>(n));
  for (Slot& s : pieces_) {
    engine::GameObject* g = engine::GameObject::Create("Debris", gameObject());
    s.renderer = g->AddComponent<engine::MeshRenderer>();
    s.renderer->visible = false;
    // The tint's entry is made now, hidden: a launch only overwrites it.
    s.renderer->PropertyBlock().SetColor("_Color", engine::Color(1.f));
    s.transform = &g->GetTransform();
  }
}

void DebrisPool::Hide(Slot& s) {
  s.live = false;
  // The tint stays in the block: the next launch overwrites it without a new entry.
  if (s.renderer) s.renderer->visible = false;
}

void DebrisPool::Launch(const engine::MeshPtr& mesh, const engine::MaterialPtr& material, const DebrisGround& ground,
                        const DebrisPiece& piece) {
  if (pieces_.empty()) return;
  // A free slot from the cursor on; with none free, the cursor's own slot, which is the oldest
  // launch because launches walk the ring in order.
  std::size_t pick = next_;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const std::size_t k = (next_ + i) % pieces_.size();
    if (!pieces_[k].live) {
      pick = k;
      break;
    }
  }
  next_ = (pick + 1) % pieces_.size();
  Slot& s = pieces_[pick];
  s.piece = piece;
  s.ground = ground;
  s.ground.right = glm::length(ground.right) > 1e-5f ? glm::normalize(ground.right) : glm::vec3(1.f, 0.f, 0.f);
  s.age = 0.f;
  s.live = true;
  if (s.renderer) {
    if (s.renderer->GetMesh() != mesh) s.renderer->SetMesh(mesh);
    if (s.renderer->SharedMaterial() != material) s.renderer->SetSharedMaterial(material);
    s.renderer->PropertyBlock().SetColor("_Color", piece.tint);
    s.renderer->visible = true;
  }
  if (s.transform) {
    s.transform->SetPosition(piece.position);
    s.transform->SetRotation(piece.rotation);
    s.transform->SetLocalScale(piece.scale);
  }
}

void DebrisPool::Update() {
  const float dt = engine::Time::DeltaTime();
  if (dt <= 0.f) return;
  constexpr float kShrink = 0.25f;
  for (Slot& s : pieces_) {
    if (!s.live) continue;
    DebrisPiece& p = s.piece;
    s.age += dt;
    p.velocity.y -= kGravity * dt;
    p.position += p.velocity * dt;
    const glm::vec3 fromCentre = p.position - s.ground.centre;
    const float across = glm::dot(fromCentre, s.ground.right);
    const float rest = s.ground.centre.y + p.radius;
    // Over the road a piece lands, bounces low and slides on; the kerb does not hold it.
    if (std::fabs(across) < s.ground.halfWidth && p.position.y < rest && p.position.y > rest - 1.f && p.velocity.y < 0.f) {
      p.position.y = rest;
      p.velocity.y = -p.velocity.y * 0.3f;
      p.velocity.x *= 0.8f;
      p.velocity.z *= 0.8f;
      p.spin *= 0.6f;
    }
    const float turn = glm::length(p.spin);
    if (turn > 1e-4f) p.rotation = glm::normalize(glm::angleAxis(turn * dt, p.spin / turn) * p.rotation);
    if (s.age >= p.lifetime || p.position.y < s.ground.centre.y - kFallDepth) {
      Hide(s);
      continue;
    }
    const float left = p.lifetime - s.age;
    const float k = left < kShrink ? left / kShrink : 1.f;
    if (s.transform) {
      s.transform->SetPosition(p.position);
      s.transform->SetRotation(p.rotation);
      s.transform->SetLocalScale(p.scale * k);
    }
  }
}

int DebrisPool::InFlight() const {
  int n = 0;
  for (const Slot& s : pieces_) n += s.live ? 1 : 0;
  return n;
}

void DebrisPool::PositionsInFlight(std::vector<glm::vec3>& out) const {
  out.clear();
  for (const Slot& s : pieces_)
    if (s.live) out.push_back(s.piece.position);
}

void TraceDebris(std::string_view cause, std::string_view kind, int pieces) {
  if (!engine::Trace::Enabled()) return;  // the payload costs allocations a run without a trace skips
  engine::Trace::Emit("debris", {{"cause", cause}, {"kind", kind}, {"pieces", pieces}});
}

}  // namespace game
