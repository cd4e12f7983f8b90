/*
 * Builds props and hats by appending coloured primitives, each with its own placement matrix, to
 * one new named mesh that is handed to the caller. The builders share no state and can be called
 * in any order. Their offsets count on boxes, cylinders and spheres being centred on their origin,
 * and on cones standing on it with the tip towards +Y. Overlaid details are made slightly larger
 * than what they cover, or pushed outwards, so that their faces don't coincide and flicker.
 * BrickWallLayout is the exception: it returns positions and sizes, not a mesh.
 */
#include "content/meshes/mesh_transforms.h"
#include "content/meshes/props.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace content {
namespace {
using engine::Color;
using engine::Mesh;
using engine::MeshPtr;
namespace meshes = engine::meshes;

using place::Translate;
using place::TranslateScale;
using place::TranslateYXZScale;
MeshPtr Named(const char* n) { return std::make_shared<Mesh>(n); }
// Scales the colour and leaves alpha alone. Nothing is clamped, so k above 1 brightens, as the
// road stripes do with 1.07.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
constexpr float kPi = glm::pi<float>();
}  // namespace

// The corner radius comes from height and depth only; the default 0.42 height gives about 0.05.
MeshPtr Brick(glm::vec3 size, Color color) {
  auto m = Named("Brick");
  meshes::Append(*m, *meshes::RoundedBox(size, std::min(size.y, size.z) * 0.12f, 1, color), glm::mat4(1.f));
  return m;
}

// Slots come out bottom course first, left to right. With width 3 and the default brick, an even
// course holds three whole bricks and a 0.15 filler; an odd one holds a 0.45 half, two whole
// bricks and a 0.6 filler. The brick length plus gap must be positive, or the inner loop would not
// end.
std::vector<BrickSlot> BrickWallLayout(float width, float height, glm::vec3 brick, float gap) {
  std::vector<BrickSlot> out;
  // The height is rounded to whole courses, with at least one: height 2 over 0.47 per course is
  // 4.26, so 4 courses. The built wall can therefore end a little below or above the height asked
  // for.
  const int courses = std::max(1, static_cast<int>(std::round(height / (brick.y + gap))));
  const float step = brick.x + gap;
  for (int c = 0; c < courses; ++c) {
    // A course owns its brick plus one gap, split evenly above and below, so the lowest brick
    // starts half a gap above y = 0.
    const float y = (static_cast<float>(c) + 0.5f) * (brick.y + gap);
    // Odd courses start half a brick in, so joints never line up.
    float x = -width * 0.5f;
    if (c % 2 == 1) {
      const float half = brick.x * 0.5f;
      out.push_back({{x + half * 0.5f, y, 0}, {half, brick.y, brick.z}});
      x += half + gap;
    }
    // The small tolerance keeps a last brick that fits exactly from being lost to float rounding.
    while (x + brick.x <= width * 0.5f + 1e-4f) {
      out.push_back({{x + brick.x * 0.5f, y, 0}, brick});
      x += step;
    }
    const float rest = width * 0.5f - x;
    // A leftover of up to two gaps stays open, which avoids sliver bricks. After an exact fit, x
    // has already passed the edge by one gap, so rest is negative and nothing is added.
    if (rest > gap * 2.f) out.push_back({{x + rest * 0.5f, y, 0}, {rest, brick.y, brick.z}});
  }
  return out;
}

// The streak is 1.1 times as thick as the pane, so it stands out of both faces and can be seen
// from either side.
MeshPtr GlassPane(float width, float height, float thickness) {
  auto m = Named("GlassPane");
  meshes::Append(*m, *meshes::Box({width, height, thickness}, palette::Glass), Translate({0, height * 0.5f, 0}));
  // A brighter streak reads as a reflection.
  meshes::Append(*m, *meshes::Box({width * 0.08f, height * 0.7f, thickness * 1.1f}, {1, 1, 1, 0.6f}),
                 TranslateYXZScale({-width * 0.2f, height * 0.55f, 0}, {0, 0, 0.35f}));
  return m;
}

MeshPtr StoneBlock(glm::vec3 size) {
  auto m = Named("StoneBlock");
  meshes::Append(*m, *meshes::RoundedBox(size, std::min({size.x, size.y, size.z}) * 0.1f, 1, palette::Stone),
                 Translate({0, size.y * 0.5f, 0}));
  return m;
}

MeshPtr FencePlanks(float width, float height) {
  auto m = Named("Fence");
  // Planks are at least 0.45 wide unless the minimum of two forces them narrower: width 2 gives 4
  // planks with a pitch of 0.5.
  const int planks = std::max(2, static_cast<int>(width / 0.45f));
  const float w = width / static_cast<float>(planks);
  for (int i = 0; i < planks; ++i) {
    const float x = -width * 0.5f + (static_cast<float>(i) + 0.5f) * w;
    // The shade cycles through 0.9, 0.95 and 1 so that neighbouring planks can be told apart.
    const float k = 0.9f + 0.1f * static_cast<float>(i % 3) / 2.f;
    meshes::Append(*m, *meshes::Box({w * 0.85f, height, 0.1f}, Shade(palette::Wood, k)), Translate({x, height * 0.5f, 0}));
  }
  // The two rails sit at a quarter and three quarters of the height. Their offset of 0.09 makes
  // them rest on the +Z face of the planks, which is at 0.05.
  for (float y : {0.25f, 0.75f})
    meshes::Append(*m, *meshes::Box({width, 0.15f, 0.08f}, Shade(palette::Wood, 0.75f)), Translate({0, height * y, 0.09f}));
  return m;
}

MeshPtr MoneyStack(int notes) {
  auto m = Named("MoneyStack");
  for (int i = 0; i < std::max(1, notes); ++i) {
    // Notes are 0.035 thick on a pitch of 0.04, which leaves a thin gap that shows them as
    // separate sheets.
    const float y = 0.04f * static_cast<float>(i) + 0.02f;
    meshes::Append(*m, *meshes::Box({0.6f, 0.035f, 0.3f}, Shade(palette::Money, i % 2 ? 0.9f : 1.f)),
                   TranslateYXZScale({0, y, 0}, {0, 0.05f * static_cast<float>(i % 3 - 1), 0}));
  }
  // The paper band rises just above the pile: for 6 notes it ends at 0.255, while the top note
  // ends at 0.2375.
  meshes::Append(*m, *meshes::Box({0.1f, 0.04f * static_cast<float>(notes) + 0.01f, 0.31f}, {0.95f, 0.95f, 0.85f, 1}),
                 Translate({0, 0.02f * static_cast<float>(notes) + 0.01f, 0}));
  return m;
}

MeshPtr GoldIngot() {
  auto m = Named("GoldIngot");
  meshes::Append(*m, *meshes::RoundedBox({0.6f, 0.2f, 0.3f}, 0.04f, 1, palette::Gold), Translate({0, 0.1f, 0}));
  // The lighter slab spans y 0.18 to 0.24, so it is sunk 0.02 into the body and shows 0.04 above
  // it.
  meshes::Append(*m, *meshes::RoundedBox({0.46f, 0.06f, 0.2f}, 0.02f, 1, {1.f, 0.92f, 0.5f, 1}), Translate({0, 0.21f, 0}));
  return m;
}

MeshPtr Crate(float size) {
  auto m = Named("Crate");
  meshes::Append(*m, *meshes::Box(glm::vec3(size), palette::Wood), Translate({0, size * 0.5f, 0}));
  const Color dark = Shade(palette::Wood, 0.7f);
  const float t = size * 0.1f;
  // Frame planks on the four sides facing the camera and the road.
  for (float z : {-1.f, 1.f}) {
    meshes::Append(*m, *meshes::Box({size * 1.02f, t, t}, dark), Translate({0, t * 0.5f, z * size * 0.5f}));
    meshes::Append(*m, *meshes::Box({size * 1.02f, t, t}, dark), Translate({0, size - t * 0.5f, z * size * 0.5f}));
    // The brace leans 45 degrees. It is thinner than the frame planks but centred on the same
    // plane, so where they cross its face lies behind theirs.
    meshes::Append(*m, *meshes::Box({size * 1.3f, t, t * 0.8f}, dark),
                   TranslateYXZScale({0, size * 0.5f, z * size * 0.5f}, {0, 0, 0.785f}));
  }
  return m;
}

MeshPtr CardboardBox(float size) {
  auto m = Named("CardboardBox");
  meshes::Append(*m, *meshes::Box(glm::vec3(size), palette::Cardboard), Translate({0, size * 0.5f, 0}));
  // The tape is one box running right through the carton, 1% larger in height and depth, so it
  // shows as a strip on the top, bottom, front and back.
  meshes::Append(*m, *meshes::Box({size * 0.2f, size * 1.01f, size * 1.01f}, {0.8f, 0.75f, 0.6f, 1}),
                 Translate({0, size * 0.5f, 0}));
  return m;
}

MeshPtr Barrel(Color body) {
  auto m = Named("Barrel");
  meshes::Append(*m, *meshes::Cylinder(0.45f, 1.2f, 16, body), Translate({0, 0.6f, 0}));
  // The hoops are 0.02 wider in radius than the body, so they stand out as rings.
  for (float y : {0.2f, 0.6f, 1.0f})
    meshes::Append(*m, *meshes::Cylinder(0.47f, 0.06f, 16, Shade(body, 0.6f)), Translate({0, y, 0}));
  return m;
}

MeshPtr HazardPanel(float width, float height) {
  auto m = Named("HazardPanel");
  meshes::Append(*m, *meshes::Box({width, height, 0.3f}, palette::Iron), Translate({0, height * 0.5f, 0}));
  const int stripes = std::max(2, static_cast<int>(width / 0.5f));
  const float w = width / static_cast<float>(stripes);
  for (int i = 0; i < stripes; ++i) {
    const Color c = i % 2 ? Color(0.1f, 0.1f, 0.1f, 1) : Color(1.f, 0.85f, 0.1f, 1);
    // One row of stripes is flush with the bottom edge and one with the top. They are 0.4 tall, so
    // a panel lower than 0.8 makes the rows overlap.
    for (float y : {0.2f, height - 0.2f})
      meshes::Append(*m, *meshes::Box({w, 0.4f, 0.32f}, c),
                     Translate({-width * 0.5f + (static_cast<float>(i) + 0.5f) * w, y, 0}));
  }
  return m;
}

// The sloping slab is as long as the hypotenuse: the default 3 by 1 gives a surface of 3.16 at
// about 0.32 radians. Turning by -slope about X is what lifts the +Z end.
MeshPtr JumpRamp(float width, float length, float height) {
  auto m = Named("JumpRamp");
  const float slope = std::atan2(height, length);
  const float surface = std::sqrt(length * length + height * height);
  meshes::Append(*m, *meshes::Box({width, 0.15f, surface}, {1.f, 0.82f, 0.15f, 1}),
                 TranslateYXZScale({0, height * 0.5f, length * 0.5f}, {-slope, 0, 0}));
  // An upright wall closes the high end, set just inside length.
  meshes::Append(*m, *meshes::Box({width * 0.95f, height, 0.15f}, {0.9f, 0.7f, 0.1f, 1}),
                 Translate({0, height * 0.5f, length - 0.08f}));
  // The arrow: a bar and a head lying on the slope.
  const glm::mat4 onSlope = TranslateYXZScale({0, height * 0.5f + 0.09f, length * 0.5f}, {-slope, 0, 0});
  // Placed in the slope's own space, so z runs along the surface. The bar ends at 0.1 of the
  // surface length, exactly where the head starts.
  meshes::Append(*m, *meshes::Box({width * 0.15f, 0.04f, surface * 0.4f}, {1, 1, 1, 1}),
                 onSlope * Translate({0, 0, -surface * 0.1f}));
  // A three-sided cone tipped a quarter turn points uphill. The 0.15 scale acts before that turn,
  // on the axis that ends up facing out of the slope, and so flattens it to a triangle.
  meshes::Append(*m, *meshes::Cone(width * 0.22f, surface * 0.25f, 3, {1, 1, 1, 1}),
                 onSlope * TranslateYXZScale({0, 0, surface * 0.1f}, {kPi * 0.5f, 0, 0}, {1, 1, 0.15f}));
  return m;
}

MeshPtr SawBlade(float radius, int teeth) {
  auto m = Named("SawBlade");
  const Color steel{0.7f, 0.72f, 0.75f, 1};
  // Cylinders stand along Y; the quarter turn about X lays the disc in the XY plane.
  meshes::Append(*m, *meshes::Cylinder(radius * 0.85f, 0.08f, 24, steel), TranslateYXZScale({0, 0, 0}, {kPi * 0.5f, 0, 0}));
  for (int i = 0; i < teeth; ++i) {
    const float a = static_cast<float>(i) / static_cast<float>(teeth) * 2.f * kPi;
    // Turning by a - pi/2 aims the cone's +Y outwards at angle a. Its base at 0.82 of the radius
    // is buried in the 0.85 disc, and its tip reaches 1.04, slightly past the nominal radius.
    meshes::Append(
        *m, *meshes::Cone(radius * 0.12f, radius * 0.22f, 3, steel),
        TranslateYXZScale({std::cos(a) * radius * 0.82f, std::sin(a) * radius * 0.82f, 0}, {0, 0, a - kPi * 0.5f}, {1, 1, 0.3f}));
  }
  // The hub is 0.12 thick against 0.08 for the disc, so it shows on both faces. These thicknesses
  // don't grow with the radius.
  meshes::Append(*m, *meshes::Cylinder(radius * 0.18f, 0.12f, 12, palette::Iron), TranslateYXZScale({0, 0, 0}, {kPi * 0.5f, 0, 0}));
  return m;
}

MeshPtr Gem(float size) {
  auto m = Named("Gem");
  const Color c{0.25f, 0.9f, 0.75f, 1};
  meshes::Append(*m, *meshes::Cone(size * 0.5f, size * 0.35f, 6, c), Translate({0, 0, 0}));
  // Half a turn about X points this cone down, base to base with the upper one at y = 0. With size
  // 0.5 the gem reaches from -0.3 to 0.175, so the origin is at its widest point, not halfway up.
  meshes::Append(*m, *meshes::Cone(size * 0.5f, size * 0.6f, 6, Shade(c, 0.8f)), TranslateYXZScale({0, 0, 0}, {kPi, 0, 0}));
  m->RecalculateNormals();  // faceted
  return m;
}

MeshPtr Key(Color color) {
  auto m = Named("Key");
  meshes::Append(*m, *meshes::Cylinder(0.2f, 0.08f, 16, color), TranslateYXZScale({0, 0.3f, 0}, {kPi * 0.5f, 0, 0}));
  // The shaft tops out at 0.2 and the round bow starts at 0.1, so the two overlap and read as one
  // piece.
  meshes::Append(*m, *meshes::Box({0.08f, 0.5f, 0.08f}, color), Translate({0, -0.05f, 0}));
  // Both teeth start on the shaft's centre line and stick out on +X only, this one further than
  // the next.
  meshes::Append(*m, *meshes::Box({0.16f, 0.07f, 0.08f}, color), Translate({0.08f, -0.2f, 0}));
  meshes::Append(*m, *meshes::Box({0.12f, 0.07f, 0.08f}, color), Translate({0.06f, -0.08f, 0}));
  return m;
}

MeshPtr ShakeBottle(Color cap) {
  auto m = Named("ShakeBottle");
  meshes::Append(*m, *meshes::Cylinder(0.16f, 0.45f, 12, {0.95f, 0.95f, 0.97f, 1}), Translate({0, -0.05f, 0}));
  // The radii grow in small steps, 0.16 for the bottle, 0.165 for this band and 0.17 for the cap,
  // so the outer layers stay visible.
  meshes::Append(*m, *meshes::Cylinder(0.165f, 0.16f, 12, {0.3f, 0.6f, 0.95f, 1}), Translate({0, -0.05f, 0}));
  meshes::Append(*m, *meshes::Cylinder(0.17f, 0.12f, 12, cap), Translate({0, 0.23f, 0}));
  meshes::Append(*m, *meshes::Cone(0.09f, 0.12f, 10, cap), Translate({0, 0.29f, 0}));
  return m;
}

MeshPtr ProteinTub(Color label) {
  auto m = Named("ProteinTub");
  meshes::Append(*m, *meshes::Cylinder(0.35f, 0.6f, 16, {0.15f, 0.15f, 0.18f, 1}), Translate({0, 0, 0}));
  meshes::Append(*m, *meshes::Cylinder(0.355f, 0.28f, 16, label), Translate({0, -0.02f, 0}));
  // The lid starts at 0.28, slightly below the tub's top at 0.3, which leaves no seam.
  meshes::Append(*m, *meshes::Cylinder(0.37f, 0.1f, 16, {0.95f, 0.95f, 0.95f, 1}), Translate({0, 0.33f, 0}));
  return m;
}

MeshPtr Coin(float radius) {
  auto m = Named("Coin");
  meshes::Append(*m, *meshes::Cylinder(radius, radius * 0.2f, 20, palette::Gold), TranslateYXZScale({0, 0, 0}, {kPi * 0.5f, 0, 0}));
  // The inner disc is thicker than the coin, so it forms a raised centre on both faces.
  meshes::Append(*m, *meshes::Cylinder(radius * 0.65f, radius * 0.24f, 20, {1.f, 0.9f, 0.45f, 1}),
                 TranslateYXZScale({0, 0, 0}, {kPi * 0.5f, 0, 0}));
  return m;
}

MeshPtr RoadPiece(float length, float width) {
  auto m = Named("Road");
  const float deck = 1.2f;
  // The deck runs from z = 0 to length, so pieces set one length apart meet without a gap.
  meshes::Append(*m, *meshes::Box({width, deck, length}, palette::Road), Translate({0, -deck * 0.5f, length * 0.5f}));
  meshes::Append(*m, *meshes::Box({width * 0.96f, 0.3f, length}, Shade(palette::Road, 0.8f)),
                 Translate({0, -deck - 0.15f, length * 0.5f}));
  for (float side : {-1.f, 1.f})
    meshes::Append(*m, *meshes::RoundedBox({0.4f, 0.3f, length}, 0.1f, 1, {0.95f, 0.95f, 0.97f, 1}),
                   Translate({side * (width * 0.5f - 0.2f), 0.15f, length * 0.5f}));
  // Soft stripes across the deck, a little lighter than the road.
  const int stripes = std::max(1, static_cast<int>(length / 4.f));
  // Stripes are centred in equal shares of the length, about one per 4 units: length 10 gives two,
  // at 2.5 and 7.5. Equal pieces laid end to end therefore keep the same spacing across the joint.
  for (int i = 0; i < stripes; ++i)
    meshes::Append(*m, *meshes::Box({width - 1.2f, 0.02f, 1.2f}, Shade(palette::Road, 1.07f)),
                   Translate({0, 0.01f, (static_cast<float>(i) + 0.5f) * length / static_cast<float>(stripes)}));
  return m;
}

MeshPtr FinishBoard(float width, float height, Color color) {
  auto m = Named("FinishBoard");
  // A darker frame behind the board; both stand on y = 0.
  meshes::Append(*m, *meshes::RoundedBox({width, height, 0.2f}, std::min(width, height) * 0.12f, 2, color),
                 Translate({0, height * 0.54f, 0}));
  // For height 2 the frame spans 0 to 2.16 and the board 0.08 to 2.08, leaving an even rim. The
  // shift to +Z puts the frame behind, so the board faces -Z.
  meshes::Append(*m,
                 *meshes::RoundedBox({width * 1.06f, height * 1.08f, 0.12f}, std::min(width, height) * 0.14f, 2,
                                     Shade(color, 0.6f)),
                 Translate({0, height * 0.54f, 0.06f}));
  return m;
}

// Negative y reaches down around the head and positive y rises above it. Not all shapes use both
// colours: the chef hat, viking helmet and halo ignore them, the bandana uses only primary and the
// crown only secondary. A value outside the enum gives an empty mesh.
MeshPtr Hat(HatShape shape, Color primary, Color secondary) {
  auto m = Named("Hat");
  switch (shape) {
    case HatShape::Cap:
      meshes::Append(*m, *meshes::Sphere(0.25f, 14, 8, primary), TranslateScale({0, -0.06f, 0}, {1.f, 0.6f, 1.f}));
      // The brim starts at z = 0.17, inside the dome's 0.25, and juts forward to 0.39.
      meshes::Append(*m, *meshes::Box({0.3f, 0.03f, 0.22f}, secondary), Translate({0, -0.06f, 0.28f}));
      break;
    case HatShape::Beanie:
      meshes::Append(*m, *meshes::Sphere(0.26f, 14, 8, primary), TranslateScale({0, -0.04f, 0}, {1.f, 0.85f, 1.f}));
      meshes::Append(*m, *meshes::Cylinder(0.265f, 0.08f, 14, secondary), Translate({0, -0.1f, 0}));
      meshes::Append(*m, *meshes::Sphere(0.07f, 8, 5, secondary), Translate({0, 0.18f, 0}));
      break;
    case HatShape::Crown:
      meshes::Append(*m, *meshes::Cylinder(0.2f, 0.1f, 12, palette::Gold), Translate({0, 0.02f, 0}));
      for (int i = 0; i < 5; ++i) {
        // Five points at 72 degree steps. The jewels sit on the band's 0.2 radius, half sunk,
        // while the spikes stand further in at 0.17.
        const float a = static_cast<float>(i) / 5.f * 2.f * kPi;
        meshes::Append(*m, *meshes::Cone(0.06f, 0.14f, 4, palette::Gold),
                       Translate({std::cos(a) * 0.17f, 0.07f, std::sin(a) * 0.17f}));
        meshes::Append(*m, *meshes::Sphere(0.025f, 6, 4, secondary),
                       Translate({std::cos(a) * 0.2f, 0.03f, std::sin(a) * 0.2f}));
      }
      break;
    case HatShape::CowboyHat:
      meshes::Append(*m, *meshes::Cylinder(0.42f, 0.03f, 18, primary), TranslateScale({0, -0.02f, 0}, {1.f, 1.f, 0.85f}));
      meshes::Append(*m, *meshes::RoundedBox({0.34f, 0.2f, 0.3f}, 0.08f, 2, primary), Translate({0, 0.08f, 0}));
      // The band is slightly wider than the boxy crown in both directions, 0.18 against 0.17 in x
      // and 0.162 against 0.15 in z.
      meshes::Append(*m, *meshes::Cylinder(0.18f, 0.04f, 14, secondary), TranslateScale({0, 0.0f, 0}, {1.f, 1.f, 0.9f}));
      break;
    case HatShape::ChefHat:
      meshes::Append(*m, *meshes::Cylinder(0.2f, 0.2f, 14, {1, 1, 1, 1}), Translate({0, 0.05f, 0}));
      meshes::Append(*m, *meshes::Sphere(0.24f, 14, 8, {1, 1, 1, 1}), TranslateScale({0, 0.22f, 0}, {1.f, 0.7f, 1.f}));
      break;
    case HatShape::VikingHelmet:
      // The horns lean outwards because their roll takes the opposite sign to their side.
      meshes::Append(*m, *meshes::Sphere(0.26f, 14, 8, {0.6f, 0.62f, 0.65f, 1}), TranslateScale({0, -0.06f, 0}, {1.f, 0.8f, 1.f}));
      for (float side : {-1.f, 1.f})
        meshes::Append(*m, *meshes::Cone(0.06f, 0.25f, 8, {0.95f, 0.92f, 0.8f, 1}),
                       TranslateYXZScale({side * 0.24f, 0.02f, 0}, {0, 0, -side * 0.9f}));
      break;
    case HatShape::TopHat:
      meshes::Append(*m, *meshes::Cylinder(0.32f, 0.03f, 16, primary), Translate({0, -0.01f, 0}));
      meshes::Append(*m, *meshes::Cylinder(0.2f, 0.36f, 16, primary), Translate({0, 0.18f, 0}));
      meshes::Append(*m, *meshes::Cylinder(0.205f, 0.06f, 16, secondary), Translate({0, 0.04f, 0}));
      break;
    case HatShape::Bandana:
      meshes::Append(*m, *meshes::Sphere(0.255f, 14, 8, primary), TranslateScale({0, -0.07f, 0}, {1.f, 0.55f, 1.f}));
      // The knot sits at the back of the head, and its turn points the tip backwards and down.
      meshes::Append(*m, *meshes::Cone(0.06f, 0.16f, 4, primary), TranslateYXZScale({0, -0.1f, -0.27f}, {-kPi * 0.7f, 0, 0}));
      break;
    case HatShape::Halo:
      // Sixteen beads about 0.078 apart and 0.07 across nearly touch, so they read as a ring
      // floating above the head.
      for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) / 16.f * 2.f * kPi;
        meshes::Append(*m, *meshes::Sphere(0.035f, 6, 4, {1.f, 0.95f, 0.5f, 1}),
                       Translate({std::cos(a) * 0.2f, 0.15f, std::sin(a) * 0.2f}));
      }
      break;
    case HatShape::Headphones:
      meshes::Append(*m, *meshes::Box({0.5f, 0.05f, 0.08f}, primary), Translate({0, 0.02f, 0}));
      for (float side : {-1.f, 1.f}) {
        meshes::Append(*m, *meshes::Box({0.05f, 0.22f, 0.08f}, primary), Translate({side * 0.25f, -0.08f, 0}));
        // The quarter turn about Z lays the cup's axis along X, so its flat side faces the ear.
        meshes::Append(*m, *meshes::Cylinder(0.09f, 0.08f, 12, secondary),
                       TranslateYXZScale({side * 0.28f, -0.2f, 0}, {0, 0, kPi * 0.5f}));
      }
      break;
    case HatShape::PartyHat:
      meshes::Append(*m, *meshes::Cone(0.16f, 0.4f, 12, primary), Translate({0, -0.02f, 0}));
      // The ball is centred just above the cone's tip at 0.38 and hides the point.
      meshes::Append(*m, *meshes::Sphere(0.05f, 8, 5, secondary), Translate({0, 0.39f, 0}));
      break;
    case HatShape::Helmet:
      meshes::Append(*m, *meshes::Sphere(0.28f, 14, 8, primary), TranslateScale({0, -0.08f, 0}, {1.f, 0.85f, 1.05f}));
      // The dome peaks at about 0.158 and this ridge reaches 0.175, so only a low crest shows at
      // the middle.
      meshes::Append(*m, *meshes::Box({0.06f, 0.05f, 0.5f}, secondary), Translate({0, 0.15f, 0}));
      break;
  }
  return m;
}

}  // namespace content
