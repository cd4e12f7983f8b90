#pragma once
// Blue electric arcs that crawl over the death wall's face and lash out at the hero when it
// shocks: jagged glowing ribbons, redrawn in a new shape many times a second, flickering out.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"
#include "game/core/base_behaviour.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class DeathWallArcs : public BaseBehaviour {
 public:
  // Template data.
  engine::MeshRenderer* renderer = nullptr;  // draws the arcs; its mesh is rebuilt here
  glm::vec2 area{9.f, 4.5f};                 // the face the arcs run over, centred on this object
  float reach = 2.5f;                        // how far towards the hero (-Z) the longest arcs lash
  int arcCount = 6;
  float width = 0.14f;
  float lifeSeconds = 0.9f;    // real seconds of one shock
  float redrawSeconds = 0.05f;  // a new shape this often

  // Starts (or restarts) one shock.
  void Play();
  bool IsPlaying() const { return playing_; }
  int Redraws() const { return redraws_; }

  void Awake() override;   // the renderer's mesh becomes ours, hidden until a shock
  void Update() override;  // redraws and flickers in real time, then hides

 private:
  void Redraw();
  float Next();  // 0..1 from a generator of our own: looks must not move the game's random stream

  engine::MeshPtr mesh_;
  bool playing_ = false;
  float clock_ = 0.f;
  float redrawClock_ = 0.f;
  int redraws_ = 0;
  std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace game
