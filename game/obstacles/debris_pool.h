#pragma once
// Cosmetic pieces of a burst (glass shards, bricks, crates, chips) that tumble and fall off the
// road. The pool alone moves and draws them: they have no body and no collider, so nothing they do
// reaches the hero or the run, and their randomness is a stream of their own, so a burst never
// moves a draw of engine::Random (the road, the volumes, the chances stay those of a plain run).
//
// The pieces are made once, when the pool wakes, and reused oldest first when a burst wants more
// than are free: bursts cost no allocation in play.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/core/base_behaviour.h"
#include "game/core/cosmetic_random.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

// Where the pieces of one burst land: the road's surface and its width around a centre line.
// Over the road a piece bounces and slides; past the kerb it falls away.
struct DebrisGround {
  glm::vec3 centre{0.f};          // a point of the road's centre line at surface height
  glm::vec3 right{1.f, 0.f, 0.f};  // across the road
  float halfWidth = 5.f;
};

struct DebrisPiece {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
  glm::vec3 velocity{0.f};
  glm::vec3 spin{0.f};   // axis times radians per second
  float lifetime = 2.f;  // shrinks away over its last quarter second
  float radius = 0.2f;   // how far it rests above the road
  engine::Color tint{1.f};  // times the mesh's own colours
};

class DebrisPool : public BaseBehaviour {
 public:
  static constexpr int kDefaultCapacity = 192;
  static constexpr float kGravity = 18.f;  // stronger than the world's: pieces read as heavy, and clear the view sooner
  static constexpr float kFallDepth = 20.f;  // below the road: gone

  // Template data, read when the pool wakes. The two shared meshes default to plain ones.
  int capacity = kDefaultCapacity;
  engine::MeshPtr shardMesh;  // a thin splinter of glass, about 0.3 units across
  engine::MeshPtr chipMesh;   // a small white chunk, tinted per burst
  engine::MaterialPtr shardMaterial;
  engine::MaterialPtr chipMaterial;

  void Awake() override;   // makes the pieces, hidden
  void Update() override;  // moves every piece in flight

  // Throws one piece drawn with mesh and material. Always succeeds: with none free, the oldest
  // piece in flight is taken.
  void Launch(const engine::MeshPtr& mesh, const engine::MaterialPtr& material, const DebrisGround& ground,
              const DebrisPiece& piece);

  CosmeticRandom& Rng() { return rng_; }
  int Capacity() const { return static_cast<int>(pieces_.size()); }
  int InFlight() const;
  // Where each piece in flight is, for tests and the frame report.
  void PositionsInFlight(std::vector<glm::vec3>& out) const;

 private:
  struct Slot {
    engine::MeshRenderer* renderer = nullptr;
    engine::Transform* transform = nullptr;
    DebrisPiece piece;
    DebrisGround ground;
    float age = 0.f;
    bool live = false;
  };
  void Hide(Slot& s);

  std::vector<Slot> pieces_;
  std::size_t next_ = 0;
  CosmeticRandom rng_;
};

// Traces a burst the player sees: what burst (`cause`), how (`kind`: "shards", "bricks", "crates",
// "chips") and into how many pieces.
void TraceDebris(std::string_view cause, std::string_view kind, int pieces);

}  // namespace game
