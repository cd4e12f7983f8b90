#pragma once
// Low-poly props of the road, its obstacles and pickups, and the hats. Each builder returns one
// mesh with its colours baked in, centred on its base (y = 0 at the bottom) unless said.
#include <glm/glm.hpp>
#include <vector>

#include "content/palette.h"
#include "engine/render/mesh.h"

namespace content {

// One brick (its piece flies alone when the wall breaks).
engine::MeshPtr Brick(glm::vec3 size = {0.9f, 0.42f, 0.5f}, engine::Color color = palette::Brick);
// Centres of the bricks of a running-bond wall width x height (base at y = 0, centred on x),
// with `gap` of mortar between bricks; the end bricks of odd courses are halved in width.
struct BrickSlot {
  glm::vec3 centre;
  glm::vec3 size;
};
std::vector<BrickSlot> BrickWallLayout(float width, float height, glm::vec3 brick = {0.9f, 0.42f, 0.5f},
                                       float gap = 0.05f);

engine::MeshPtr GlassPane(float width, float height, float thickness = 0.12f);
engine::MeshPtr StoneBlock(glm::vec3 size);
engine::MeshPtr FencePlanks(float width, float height);
engine::MeshPtr MoneyStack(int notes = 6);
engine::MeshPtr GoldIngot();
engine::MeshPtr Crate(float size = 1.f);
engine::MeshPtr CardboardBox(float size = 1.f);
engine::MeshPtr Barrel(engine::Color body = {0.2f, 0.45f, 0.85f, 1});
// Dark iron with yellow and black stripes.
engine::MeshPtr HazardPanel(float width, float height);
// Yellow ramp rising along +Z with an arrow on top.
engine::MeshPtr JumpRamp(float width = 3.f, float length = 3.f, float height = 1.f);
// Grey toothed disc in the XY plane, centred.
engine::MeshPtr SawBlade(float radius = 1.f, int teeth = 16);
// Pickups, centred.
engine::MeshPtr Gem(float size = 0.5f);
engine::MeshPtr Key(engine::Color color = palette::Gold);
engine::MeshPtr ShakeBottle(engine::Color cap = {0.95f, 0.3f, 0.3f, 1});
engine::MeshPtr ProteinTub(engine::Color label = {0.2f, 0.5f, 0.95f, 1});
engine::MeshPtr Coin(float radius = 0.35f);
// A straight piece of the raised road along +Z: deck, low kerbs and soft stripes. Origin at
// the middle of the start edge, deck top at y = 0.
engine::MeshPtr RoadPiece(float length, float width = 10.f);
// The coloured board of a finish wall (text goes on top as a TextMesh).
engine::MeshPtr FinishBoard(float width, float height, engine::Color color);

enum class HatShape {
  Cap,
  Beanie,
  Crown,
  CowboyHat,
  ChefHat,
  VikingHelmet,
  TopHat,
  Bandana,
  Halo,
  Headphones,
  PartyHat,
  Helmet
};
// Sits on the head's top (origin at the crown of a head of radius about 0.24), facing +Z.
engine::MeshPtr Hat(HatShape shape, engine::Color primary, engine::Color secondary = {1, 1, 1, 1});

}  // namespace content
