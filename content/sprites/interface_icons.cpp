/*
 * Draws the interface icons from plain shapes and registers them by name in the sprite atlas.
 * AddInterfaceIcons gives the atlas one painter function per icon, and each works in pixel
 * coordinates with y growing upwards. Shapes drawn later cover earlier ones, so the order of calls
 * within a painter is part of the picture. PaintRankShield is the one that reads the canvas size,
 * which lets other callers use it at their own size and colour.
 */
#include "content/sprites/interface_icons.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/ui/sprite_atlas.h"

namespace content {
namespace {

using engine::ui::SpritePainter;

constexpr float kPi = 3.14159265358979f;
// The icon painters use literal coordinates made for this size, with the centre at 64. Changing it
// alone would shift the drawings off centre instead of scaling them.
constexpr int kSize = 128;
constexpr glm::vec4 kWhiteInk{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kInk{0.12f, 0.1f, 0.2f, 1.f};

// Angles run counter-clockwise from the right: radius 10 at 90 degrees around (64, 64) gives (64,
// 74).
glm::vec2 Polar(glm::vec2 c, float r, float degrees) {
  const float a = degrees * kPi / 180.f;
  return c + r * glm::vec2(std::cos(a), std::sin(a));
}

// An arc of a ring as short round-ended strokes (the painter has no arc of its own).
void Arc(SpritePainter& p, glm::vec2 c, float r, float fromDeg, float toDeg, float thickness, glm::vec4 color) {
  constexpr int kSteps = 14;
  for (int i = 0; i < kSteps; ++i) {
    // Each stroke starts at the angle where the previous one ended, so the arc has no gaps. A 90
    // degree arc is cut into steps of about 6.4 degrees, fine enough to look round.
    const float a0 = fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / kSteps;
    const float a1 = fromDeg + (toDeg - fromDeg) * static_cast<float>(i + 1) / kSteps;
    p.Line(Polar(c, r, a0), Polar(c, r, a1), thickness, color);
  }
}

std::vector<glm::vec2> Star(glm::vec2 c, float outer, float inner) {
  std::vector<glm::vec2> pts;
  // Ten points 36 degrees apart alternate between tip and notch. Starting at 90 degrees puts the
  // first tip straight up.
  for (int i = 0; i < 10; ++i) pts.push_back(Polar(c, i % 2 == 0 ? outer : inner, 90.f + 36.f * static_cast<float>(i)));
  return pts;
}

// Eight rounded teeth around a ring; the hole stays clear so the button shows through.
void Gear(SpritePainter& p) {
  const glm::vec2 c{64.f, 64.f};
  for (int i = 0; i < 8; ++i) {
    // The half-step offset puts a gap between teeth, not a tooth, at the top, bottom and sides.
    const float a = 22.5f + 45.f * static_cast<float>(i);
    p.Line(Polar(c, 38.f, a), Polar(c, 52.f, a), 20.f, kWhiteInk);
  }
  p.Ring(c, 30.f, 26.f, kWhiteInk);
}

// A clipboard with three ticked lines.
void Checklist(SpritePainter& p) {
  const glm::vec4 board{0.62f, 0.4f, 0.24f, 1.f}, paper{0.98f, 0.97f, 0.93f, 1.f}, clip{0.55f, 0.58f, 0.66f, 1.f};
  const glm::vec4 tick{0.3f, 0.78f, 0.35f, 1.f}, line{0.62f, 0.64f, 0.72f, 1.f};
  p.RoundedRect({18.f, 6.f}, {110.f, 116.f}, 14.f, board);
  p.RoundedRect({27.f, 14.f}, {101.f, 104.f}, 8.f, paper);
  // Drawn last because it overlaps both the paper, which ends at 104, and the board, which ends at
  // 116.
  p.RoundedRect({44.f, 100.f}, {84.f, 124.f}, 8.f, clip);
  for (int i = 0; i < 3; ++i) {
    // Rows fall at y 82, 58 and 34; the two tick strokes meet 7 below the row's middle.
    const float y = 82.f - 24.f * static_cast<float>(i);
    p.Line({37.f, y}, {44.f, y - 7.f}, 6.f, tick);
    p.Line({44.f, y - 7.f}, {56.f, y + 7.f}, 6.f, tick);
    p.Line({64.f, y}, {91.f, y}, 7.f, line);
  }
}

// A strongman's bust: broad shoulders, round head, brows and eyes.
void Bust(SpritePainter& p) {
  const glm::vec4 skin{1.f, 0.8f, 0.62f, 1.f}, shirt{0.95f, 0.33f, 0.3f, 1.f}, hair{0.3f, 0.2f, 0.14f, 1.f};
  p.RoundedRect({8.f, 4.f}, {120.f, 58.f}, 26.f, shirt);
  // Runs from 48 to 66, overlapping the shirt's top at 58 and the head's bottom at 56, so no gap
  // shows between them.
  p.RoundedRect({52.f, 48.f}, {76.f, 66.f}, 6.f, skin);  // neck
  p.Circle({64.f, 86.f}, 30.f, skin);
  p.RoundedRect({36.f, 98.f}, {92.f, 118.f}, 10.f, hair);
  p.Line({46.f, 92.f}, {58.f, 90.f}, 5.f, kInk);
  p.Line({70.f, 90.f}, {82.f, 92.f}, 5.f, kInk);
  p.Circle({53.f, 82.f}, 4.f, kInk);
  p.Circle({75.f, 82.f}, 4.f, kInk);
  p.Line({56.f, 70.f}, {72.f, 70.f}, 4.f, {0.7f, 0.35f, 0.3f, 1.f});
  // A muscle line across the chest.
  p.Line({40.f, 34.f}, {62.f, 30.f}, 4.f, {0.7f, 0.2f, 0.2f, 1.f});
  p.Line({66.f, 30.f}, {88.f, 34.f}, 4.f, {0.7f, 0.2f, 0.2f, 1.f});
}

// A speaker with two sound waves.
void Speaker(SpritePainter& p) {
  p.RoundedRect({14.f, 46.f}, {40.f, 82.f}, 5.f, kWhiteInk);
  // Starts 6 inside the box behind it so the two white shapes join without a seam.
  p.Polygon({{34.f, 46.f}, {66.f, 20.f}, {66.f, 108.f}, {34.f, 82.f}}, kWhiteInk);
  Arc(p, {64.f, 64.f}, 22.f, -45.f, 45.f, 9.f, kWhiteInk);
  Arc(p, {64.f, 64.f}, 42.f, -48.f, 48.f, 9.f, kWhiteInk);
}

// Two beamed eighth notes.
void Notes(SpritePainter& p) {
  p.Circle({36.f, 30.f}, 16.f, kWhiteInk);
  p.Circle({92.f, 40.f}, 16.f, kWhiteInk);
  p.Line({49.f, 32.f}, {49.f, 104.f}, 9.f, kWhiteInk);
  p.Line({105.f, 42.f}, {105.f, 114.f}, 9.f, kWhiteInk);
  // The beam spans both stem tops and rises 12 over its 64 width, close to the slope between the
  // two note heads.
  p.Polygon({{45.f, 92.f}, {109.f, 104.f}, {109.f, 122.f}, {45.f, 110.f}}, kWhiteInk);
}

// A phone buzzing: its body and zig-zags on both sides.
void Buzz(SpritePainter& p) {
  p.RoundedRect({40.f, 10.f}, {88.f, 118.f}, 10.f, kWhiteInk);
  p.RoundedRect({47.f, 26.f}, {81.f, 104.f}, 4.f, {0.35f, 0.4f, 0.55f, 1.f});
  p.Circle({64.f, 17.f}, 4.f, {0.35f, 0.4f, 0.55f, 1.f});
  for (float side : {-1.f, 1.f}) {
    // Mirrors the zig-zag: the left one swings between x 24 and 14, the right one between 104 and
    // 114.
    const float x = 64.f + side * 40.f;
    const glm::vec2 pts[] = {{x, 90.f}, {x + side * 10.f, 76.f}, {x, 62.f}, {x + side * 10.f, 48.f}, {x, 34.f}};
    for (int i = 0; i + 1 < 5; ++i) p.Line(pts[i], pts[i + 1], 7.f, kWhiteInk);
  }
}

// A film camera: body with a play mark, lens cone on the right.
void Camera(SpritePainter& p) {
  p.RoundedRect({8.f, 30.f}, {88.f, 98.f}, 14.f, kWhiteInk);
  p.Polygon({{84.f, 56.f}, {120.f, 34.f}, {120.f, 94.f}, {84.f, 72.f}}, kWhiteInk);
  p.Polygon({{38.f, 48.f}, {64.f, 64.f}, {38.f, 80.f}}, {0.95f, 0.45f, 0.2f, 1.f});
}

}  // namespace

void PaintRankShield(SpritePainter& p, glm::vec4 color) {
  const float w = static_cast<float>(p.Width()), h = static_cast<float>(p.Height());
  // The outline moved inwards by `inset`. On a 128 square, an inset of 8 lifts the bottom tip from
  // 4 to 15.2 and lowers the top point from 126 to 121.2.
  const auto shield = [&](float inset) {
    return std::vector<glm::vec2>{{w * 0.5f, 4.f + inset * 1.4f},
                                  {w * 0.12f + inset, h * 0.42f},
                                  {w * 0.12f + inset, h - 10.f - inset},
                                  {w * 0.5f, h - 2.f - inset * 0.6f},
                                  {w * 0.88f - inset, h - 10.f - inset},
                                  {w * 0.88f - inset, h * 0.42f}};
  };
  // The full outline at 60% brightness goes first; the smaller bright shield on top leaves it
  // showing as a rim.
  p.Polygon(shield(0.f), {color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, color.a});
  p.Polygon(shield(8.f), color);
  // Both radii come from the width, so the star keeps its proportions on a canvas that is not
  // square.
  p.Polygon(Star({w * 0.5f, h * 0.55f}, w * 0.24f, w * 0.1f), kWhiteInk);
}

void AddInterfaceIcons() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  const glm::vec4 none{0.f};
  atlas.Add(kIconSettings, kSize, kSize, none, Gear);
  atlas.Add(kIconMissions, kSize, kSize, none, Checklist);
  atlas.Add(kIconHeroes, kSize, kSize, none, Bust);
  // The atlas painter takes only the canvas, so the lambda supplies the gold colour.
  atlas.Add(kIconRank, kSize, kSize, none, [](SpritePainter& p) { PaintRankShield(p, {1.f, 0.8f, 0.2f, 1.f}); });
  atlas.Add(kIconSound, kSize, kSize, none, Speaker);
  atlas.Add(kIconMusic, kSize, kSize, none, Notes);
  atlas.Add(kIconVibration, kSize, kSize, none, Buzz);
  atlas.Add(kIconVideo, kSize, kSize, none, Camera);
}

const std::vector<std::string_view>& InterfaceIconNames() {
  // Kept by hand in step with the Add calls above: a new icon needs an entry in both places.
  static const std::vector<std::string_view> names{kIconSettings, kIconMissions,  kIconHeroes, kIconRank,
                                                   kIconSound,    kIconMusic,     kIconVibration, kIconVideo};
  return names;
}

}  // namespace content
