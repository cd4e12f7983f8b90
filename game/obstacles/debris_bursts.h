#pragma once
// The bursts obstacles and enemies throw into the run's debris pool: glass shattering into shards,
// solid pieces carrying on as debris of their real size, and puffs of chips at a hit. Every piece
// moves forward with the hero and out towards the nearer kerb, so it leaves the view sideways
// instead of coming at the camera.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/scene/object.h"
#include "game/obstacles/debris_pool.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class Brick;

// The run's pool (on the obstacle manager), or none outside a run.
DebrisPool* CurrentDebris();
// How fast the hero runs forward, so pieces can keep ahead of the camera; a walking pace without one.
float HeroForwardSpeed();

// The face of a wall: the middle of its foot, its axes and its size.
struct WallFace {
  glm::vec3 foot{0.f};
  glm::vec3 right{1.f, 0.f, 0.f};
  glm::vec3 up{0.f, 1.f, 0.f};
  glm::vec3 forward{0.f, 0.f, 1.f};
  float width = 10.f;
  float height = 5.f;
};

// The road at a spot on it (at its surface height): centred on the road the hero runs along when
// there is a hero, else on the spot itself, across `right`.
DebrisGround RoadAt(glm::vec3 spot, glm::vec3 right);

// `count` shards spread over the face, the ones near `punch` flung hardest.
int ShatterGlass(DebrisPool& pool, const WallFace& face, glm::vec3 punch, int count, engine::Color tint);

// How a solid piece leaves: pushed away from `from` by `kick`, and carried forward at `carry`
// times the hero's speed (a punched brick keeps ahead of the camera; one that only crumbles stays).
struct DebrisThrow {
  glm::vec3 from{0.f};
  float carry = 1.2f;
  float kick = 4.f;
  float outward = 0.f;    // at least this fast towards the nearer kerb
  float lifetime = 2.2f;  // seconds, give or take a fifth
};

// A solid piece shown by `renderer` leaves as debris of the same mesh, material, pose and size;
// the caller hides the original.
void ThrowAsDebris(DebrisPool& pool, const engine::MeshRenderer& renderer, const DebrisGround& ground, const DebrisThrow& how);

// A burst wall comes down whole as debris (the bricks' bodies are left to the caller): the
// punched bricks and those in the hero's way fly on ahead, the rest crumble out to both kerbs,
// so the camera never runs into a standing brick. Hides what it throws; returns how many.
int CrumbleBricks(DebrisPool& pool, const std::vector<engine::ObjectRef<Brick>>& bricks, const std::vector<Brick*>& punched,
                  const WallFace& face, glm::vec3 from);

// A puff of small chips at a hit over the road at height groundY, thrown mostly forward and up.
int ChipBurst(DebrisPool& pool, glm::vec3 at, float groundY, glm::vec3 forward, engine::Color color, int count,
              float speed);

}  // namespace game
