/*
 * Turns hits on glass, solid pieces and brick walls into launches of the debris pool. Each burst
 * first settles on a road frame through RoadAt, then fills a DebrisPiece with pose, velocity, spin
 * and lifetime drawn from the pool's own random generator, and hands it to Launch. Shards and
 * solid pieces get their velocity from Throw, while chips work out their own. Hero speed and road
 * position are read from the current RunContext at the time of the burst, with fallbacks when
 * there is no hero.
 */
#include "game/obstacles/debris_bursts.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "game/core/run_context.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/obstacle_manager.h"

namespace game {

namespace {

constexpr float kRoadHalfWidth = 5.f;

// Drops the height and normalises what is left. A vertical or zero vector yields +Z, so callers
// can build a sideways axis from the result without getting a zero cross product.
glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.f;
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : glm::vec3(0.f, 0.f, 1.f);
}

glm::quat RandomTurn(CosmeticRandom& rng) {
  // Drawn in its own statement because C++ leaves the evaluation order of call arguments open;
  // this fixes the order of the two draws.
  const glm::vec3 axis = rng.OnUnitSphere();
  return glm::angleAxis(rng.Range(0.f, 6.2831853f), axis);
}

// Forward with the hero (`carry` of its speed: a little over 1 keeps the piece ahead of the
// camera), out to the kerb on the piece's own side, and up a little.
glm::vec3 Throw(CosmeticRandom& rng, const DebrisGround& ground, glm::vec3 at, glm::vec3 forward, float carry, float kick,
                float outward = 0.f) {
  // Signed distance from the road's middle: its sign picks the kerb and its size adds to the
  // outward speed.
  float across = glm::dot(at - ground.centre, ground.right);
  // Within 0.3 of the middle neither side is clearly nearer, so a coin toss picks one and the
  // distance counts as 1.
  if (std::fabs(across) < 0.3f) across = rng.Value() < 0.5f ? -1.f : 1.f;
  const glm::vec3 out = ground.right * (across < 0.f ? -1.f : 1.f);
  const float hero = HeroForwardSpeed();
  // With hero speed 6, carry 1.2, kick 3, no outward and a piece 2 off the middle, this gives 7.08
  // to 10.08 forward, 1.7 to 3.2 sideways and 0.9 to 2.1 up.
  return forward * (hero * carry * rng.Range(0.9f, 1.15f) + kick * rng.Range(0.2f, 0.6f)) +
         out * (outward * rng.Range(0.8f, 1.2f) + kick * rng.Range(0.3f, 0.8f) + std::fabs(across) * 0.4f) +
         glm::vec3(0.f, kick * rng.Range(0.3f, 0.7f), 0.f);
}

}  // namespace

DebrisPool* CurrentDebris() {
  RunContext* run = RunContext::Current();
  return run && run->obstacles ? run->obstacles->Debris() : nullptr;
}

float HeroForwardSpeed() {
  RunContext* run = RunContext::Current();
  PlayersCharacter* hero = run && run->player ? run->player->CurrentCharacter() : nullptr;
  const float speed = hero ? hero->FollowSpeed() : 0.f;
  // A hero that stands still, moves backwards or reports a non-finite speed also gets 6, so that
  // pieces still travel forward.
  return std::isfinite(speed) && speed > 0.f ? speed : 6.f;
}

DebrisGround RoadAt(glm::vec3 spot, glm::vec3 right) {
  DebrisGround ground{spot, right, kRoadHalfWidth};
  RunContext* run = RunContext::Current();
  if (run && run->player && run->player->CurrentCharacter()) {
    const glm::vec3 heroRight = glm::cross(glm::vec3(0.f, 1.f, 0.f), Flat(run->player->PlayerForward()));
    // Taking the hero's sideways offset back out of its position gives the middle of the road.
    // With right along +X, a hero at x 2 with offset 2 puts the middle at x 0, and a spot at x 3,
    // z 40 then gets its centre at x 0, z 40.
    const glm::vec3 centre = run->player->PlayerPos() - heroRight * run->player->GetPlayerOffset().x;
    ground.right = heroRight;
    // The spot's own distance along the road and height; only the side-to-side is the hero's road.
    ground.centre = spot - heroRight * glm::dot(spot - centre, heroRight);
  }
  return ground;
}

int ShatterGlass(DebrisPool& pool, const WallFace& face, glm::vec3 punch, int count, engine::Color tint) {
  CosmeticRandom& rng = pool.Rng();
  const DebrisGround ground = RoadAt(face.foot, face.right);
  const glm::vec3 forward = Flat(face.forward);
  // Picks columns so that cells come out roughly square: 20 shards on a 10 by 5 face give
  // sqrt(40), cut to 6 columns. The floor of 0.1 keeps a flat face from dividing by zero.
  const int cols = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(count) * face.width / std::max(face.height, 0.1f))));
  // Rounded up so the grid has a cell for every shard: 20 over 6 columns gives 4 rows, and the
  // loop stops with 2 shards in the last. A count of zero still gives one row, but the loop
  // launches nothing.
  const int rows = std::max(1, (count + cols - 1) / cols);
  int made = 0;
  for (int r = 0; r < rows && made < count; ++r)
    for (int c = 0; c < cols && made < count; ++c, ++made) {
      // One shard per cell of a grid over the face, jittered inside its cell.
      const float u = (static_cast<float>(c) + rng.Range(0.1f, 0.9f)) / static_cast<float>(cols) - 0.5f;
      // Runs from 0 to 1 without the half taken off above, because the face's origin is the middle
      // of its bottom edge.
      const float v = (static_cast<float>(r) + rng.Range(0.1f, 0.9f)) / static_cast<float>(rows);
      const glm::vec3 at = face.foot + face.right * (u * face.width) + face.up * (v * face.height);
      // Falls from 1 at the punch to 0 at 4 units away, so a shard 2 away is thrown with a kick of
      // 6, between the extremes of 9 and 3.
      const float nearPunch = std::clamp(1.f - glm::distance(at, punch) / 4.f, 0.f, 1.f);
      DebrisPiece p;
      p.position = at;
      p.rotation = RandomTurn(rng);
      const float size = rng.Range(0.5f, 1.2f);
      p.scale = glm::vec3(size, size * rng.Range(0.8f, 1.4f), size * 0.35f);
      p.velocity = Throw(rng, ground, at, forward, 1.2f, 3.f + 6.f * nearPunch) + rng.OnUnitSphere() * 1.5f;
      p.spin = rng.OnUnitSphere() * rng.Range(6.f, 16.f);
      p.lifetime = rng.Range(1.3f, 2.1f);
      p.radius = 0.05f;
      p.tint = tint;
      pool.Launch(pool.shardMesh, pool.shardMaterial, ground, p);
    }
  return made;
}

void ThrowAsDebris(DebrisPool& pool, const engine::MeshRenderer& renderer, const DebrisGround& ground, const DebrisThrow& how) {
  CosmeticRandom& rng = pool.Rng();
  const engine::Transform* t = renderer.transform();
  DebrisPiece p;
  p.position = t->Position();
  p.rotation = t->Rotation();
  // World scale, since the pooled piece does not hang under the original's parents.
  p.scale = t->LossyScale();
  const glm::vec3 forward = Flat(glm::cross(ground.right, glm::vec3(0.f, 1.f, 0.f)));
  // Reaches 0 at 3 units from the hit, which scales the kick from 1.4 times down to 0.6: a kick of
  // 5 becomes 7 at the hit and 3 far off.
  const float nearHit = std::clamp(1.f - glm::distance(p.position, how.from) / 3.f, 0.f, 1.f);
  p.velocity = Throw(rng, ground, p.position, forward, how.carry, how.kick * (0.6f + 0.8f * nearHit), how.outward);
  p.spin = rng.OnUnitSphere() * rng.Range(2.f, 4.f) * (1.f + how.kick * 0.25f);
  p.lifetime = rng.Range(how.lifetime * 0.8f, how.lifetime * 1.2f);
  // It rests on its thinnest side.
  if (const engine::Mesh* mesh = renderer.GetMesh().get()) {
    // Half sizes in world scale; the smallest becomes the height at which the pool lets the
    // piece's centre rest above the road. Without a mesh the piece keeps its default radius.
    const glm::vec3 e = mesh->CachedBounds().Extents() * p.scale;
    p.radius = std::min({e.x, e.y, e.z});
  }
  p.tint = renderer.HasPropertyBlock() ? renderer.PropertyBlock().GetColor("_Color", engine::Color(1.f)) : engine::Color(1.f);
  pool.Launch(renderer.GetMesh(), renderer.SharedMaterial(), ground, p);
}

int CrumbleBricks(DebrisPool& pool, const std::vector<engine::ObjectRef<Brick>>& bricks, const std::vector<Brick*>& punched,
                  const WallFace& face, glm::vec3 from) {
  constexpr float kHoleHalfWidth = 2.f;  // the hero's breach, each side of its middle
  const DebrisGround ground = RoadAt(face.foot, face.right);
  const float heroAcross = glm::dot(from - face.foot, face.right);
  int thrown = 0;
  for (const auto& ref : bricks) {
    Brick* b = ref.Get();
    auto* r = b ? b->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    // Bricks already hidden or switched off are passed over, so a second call on the same wall
    // does not throw a brick twice.
    if (!r || !r->visible || !b->gameObject()->ActiveInHierarchy()) continue;
    const bool hit = std::find(punched.begin(), punched.end(), b) != punched.end();
    const float across = glm::dot(b->transform()->Position() - face.foot, face.right);
    // Both distances run along the face from its foot. With the hero at 1, a brick at 2.5 is in
    // the way and flies ahead, while one at 3.5 crumbles aside unless it was punched.
    const bool inTheWay = std::fabs(across - heroAcross) < kHoleHalfWidth;
    // What only crumbles must be off the road before the camera gets there, a second later.
    const DebrisThrow how = hit || inTheWay ? DebrisThrow{from, 1.25f, 5.f, 0.f, 1.8f} : DebrisThrow{from, 0.3f, 2.f, 6.5f, 0.85f};
    ThrowAsDebris(pool, *r, ground, how);
    r->visible = false;
    ++thrown;
  }
  return thrown;
}

int ChipBurst(DebrisPool& pool, glm::vec3 at, float groundY, glm::vec3 forward, engine::Color color, int count,
              float speed) {
  CosmeticRandom& rng = pool.Rng();
  const glm::vec3 f = Flat(forward);
  const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.f, 1.f, 0.f), f));
  // The road frame takes the hit's place but the road's height, so chips start at the hit and land
  // on the surface below it.
  const DebrisGround ground = RoadAt({at.x, groundY, at.z}, right);
  for (int i = 0; i < count; ++i) {
    DebrisPiece p;
    p.position = at + rng.OnUnitSphere() * 0.3f;
    p.rotation = RandomTurn(rng);
    p.scale = glm::vec3(rng.Range(0.5f, 1.2f));
    glm::vec3 d = rng.OnUnitSphere();
    // Folds the lower half of the sphere upwards and adds 0.4, so no chip starts level or
    // downwards.
    d.y = std::fabs(d.y) + 0.4f;
    // The hero's speed is added whole and only the burst part is randomised, so even the slowest
    // chips keep the hero's pace as a base.
    p.velocity = f * HeroForwardSpeed() + (d + f * 0.5f) * speed * rng.Range(0.5f, 1.f);
    p.spin = rng.OnUnitSphere() * rng.Range(8.f, 18.f);
    p.lifetime = rng.Range(0.5f, 0.9f);
    p.radius = 0.1f;
    p.tint = color;
    pool.Launch(pool.chipMesh, pool.chipMaterial, ground, p);
  }
  return count;
}

}  // namespace game
