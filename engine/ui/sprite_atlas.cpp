/*
 * Paints the interface's sprites in code and packs them into one RGBA texture. Registering a
 * sprite stores its size and painter and marks the atlas dirty; painting waits until Build,
 * PaintPending or PaintNow. Pack chooses places and writes uv into the Sprite objects, and Find
 * ensures that has happened before handing one out. Build then copies each painted image to its
 * place. An entry with an empty image still has to be painted, and every entry before paintedUpTo_
 * has been. SpritePainter does the drawing, with shapes given as signed distances or polygons; y
 * runs upwards.
 */
#include "engine/ui/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/log.h"

namespace engine::ui {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kAtlasWidth = 1024;
// Texels added on each of the four sides, so a sprite takes up 4 more than its size in both
// directions.
constexpr int kPadding = 2;

// Negative inside, zero on the edge, positive outside. The box is shrunk by r and the result grown
// by r, which rounds the corners: with half 10, 10 and r 4, the point 10, 0 from the centre gives
// q 4, -6 and a distance of 0, while the corner 10, 10 is about 1.66 outside.
float SdRoundedBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float r) {
  const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(r);
  return glm::length(glm::max(q, glm::vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

float SdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 pa = p - a, ba = b - a;
  // Clamping h to the segment gives lines round ends. The small floor turns a segment of zero
  // length into a point instead of dividing by zero.
  const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.f, 1.f);
  return glm::length(pa - ba * h);
}

// Signed distance to coverage over one pixel.
float Cover(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

// Even-odd rule: counts the edges crossed by a ray going right from p, so the winding direction of
// the points does not matter.
bool InsidePolygon(const std::vector<glm::vec2>& poly, glm::vec2 p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const glm::vec2 a = poly[i], b = poly[j];
    // Comparing with a strict test on both ends counts a vertex shared by two edges once, and
    // rules out level edges, so the division never meets a zero height.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Ten points 36 degrees apart, starting straight up and alternating between the outer and inner
// radius.
std::vector<glm::vec2> StarPoints(glm::vec2 c, float outer, float inner) {
  std::vector<glm::vec2> pts;
  for (int i = 0; i < 10; ++i) {
    const float a = 0.5f * kPi + static_cast<float>(i) * kPi / 5.f;
    const float r = (i % 2 == 0) ? outer : inner;
    pts.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
  }
  return pts;
}

// Scales the colour and keeps alpha. A factor above 1 brightens instead, and may exceed 1 until
// PaintEntry clamps it.
glm::vec4 Darker(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Pixel size of a shape and its nine-slice borders, ordered left, bottom, right, top.
struct ShapeFormat {
  int w, h;
  glm::vec4 border;
};

ShapeFormat FormatOf(SpriteShape s) {
  switch (s) {
    case SpriteShape::Solid: return {8, 8, {2, 2, 2, 2}};
    // The body starts 8 px up and its corner radius is 28, so a border of 36 keeps the whole curve
    // out of the stretched middle.
    case SpriteShape::Panel: return {96, 96, {36, 36, 36, 36}};
    // The round ends finish at x = 32, and borders of 31 above and below leave two rows to
    // stretch.
    case SpriteShape::Pill: return {128, 64, {32, 31, 32, 31}};
    case SpriteShape::Bar: return {64, 32, {16, 15, 16, 15}};
    case SpriteShape::ToggleOn:
    case SpriteShape::ToggleOff: return {128, 64, {0, 0, 0, 0}};
    case SpriteShape::HandPointer: return {96, 128, {0, 0, 0, 0}};
    default: return {96, 96, {0, 0, 0, 0}};
  }
}

// Draws in pixels with the origin at the bottom left; later calls go over earlier ones. a is the
// main colour, b the second one where a shape has it.
void PaintShape(SpritePainter& p, SpriteShape shape, glm::vec4 a, glm::vec4 b) {
  const float w = static_cast<float>(p.Width()), h = static_cast<float>(p.Height());
  const glm::vec2 c{w * 0.5f, h * 0.5f};
  // Leaves a 2 px margin for the soft edge: 46 for a 96 px square.
  const float r = std::min(w, h) * 0.5f - 2.f;
  switch (shape) {
    case SpriteShape::Solid: p.Fill(a); break;
    case SpriteShape::Circle: p.Circle(c, r, a); break;
    // The radius runs along the middle of the band, so 5 less with a thickness of 10 puts the
    // outer edge at r.
    case SpriteShape::Ring: p.Ring(c, r - 5.f, 10.f, a); break;
    case SpriteShape::Panel:
      // Soft drop shadow under a rounded body.
      p.RoundedRect({4, 2}, {w - 4, h - 8}, 28.f, {0.f, 0.f, 0.f, 0.25f * a.a});
      p.RoundedRect({4, 8}, {w - 4, h - 4}, 28.f, a);
      break;
    case SpriteShape::Pill: p.RoundedRect({2, 2}, {w - 2, h - 2}, h * 0.5f - 2.f, a); break;
    case SpriteShape::Bar: p.RoundedRect({1, 1}, {w - 1, h - 1}, h * 0.5f - 1.f, a); break;
    case SpriteShape::Coin:
      p.Circle(c, r, Darker(a, 0.75f));
      p.Circle(c, r - 7.f, a);
      p.Ring(c, r * 0.55f, 5.f, Darker(a, 0.8f));
      break;
    case SpriteShape::Gem: {
      const std::vector<glm::vec2> body{{c.x - r, c.y + r * 0.35f}, {c.x - r * 0.5f, c.y + r * 0.8f}, {c.x + r * 0.5f, c.y + r * 0.8f},
                                        {c.x + r, c.y + r * 0.35f}, {c.x, c.y - r}};
      p.Polygon(body, a);
      const std::vector<glm::vec2> facet{{c.x - r * 0.5f, c.y + r * 0.35f}, {c.x + r * 0.5f, c.y + r * 0.35f}, {c.x, c.y - r}};
      // A factor above 1 makes the middle facet lighter than the body.
      p.Polygon(facet, Darker(a, 1.25f));
      const std::vector<glm::vec2> top{{c.x - r * 0.5f, c.y + r * 0.8f}, {c.x + r * 0.5f, c.y + r * 0.8f}, {c.x + r * 0.5f, c.y + r * 0.35f},
                                       {c.x - r * 0.5f, c.y + r * 0.35f}};
      // The upper band goes 35% of the way from the main to the second colour.
      p.Polygon(top, glm::mix(a, b, 0.35f));
      break;
    }
    case SpriteShape::Key:
      p.Ring({c.x - r * 0.45f, c.y}, r * 0.4f, r * 0.2f, a);
      p.Line({c.x - r * 0.1f, c.y}, {c.x + r * 0.95f, c.y}, r * 0.2f, a);
      p.Line({c.x + r * 0.55f, c.y}, {c.x + r * 0.55f, c.y - r * 0.35f}, r * 0.18f, a);
      p.Line({c.x + r * 0.85f, c.y}, {c.x + r * 0.85f, c.y - r * 0.3f}, r * 0.18f, a);
      break;
    case SpriteShape::Lock:
      // The shackle comes first so that the body covers its lower half.
      p.Ring({c.x, c.y + r * 0.2f}, r * 0.45f, r * 0.18f, b);
      p.RoundedRect({c.x - r * 0.75f, c.y - r}, {c.x + r * 0.75f, c.y + r * 0.2f}, r * 0.15f, a);
      p.Circle({c.x, c.y - r * 0.4f}, r * 0.14f, Darker(a, 0.5f));
      break;
    case SpriteShape::Star: p.Polygon(StarPoints(c, r, r * 0.45f), a); break;
    case SpriteShape::Arrow:
      p.Polygon({{c.x - r * 0.9f, c.y - r * 0.25f}, {c.x + r * 0.1f, c.y - r * 0.25f}, {c.x + r * 0.1f, c.y - r * 0.7f}, {c.x + r * 0.95f, c.y},
                 {c.x + r * 0.1f, c.y + r * 0.7f}, {c.x + r * 0.1f, c.y + r * 0.25f}, {c.x - r * 0.9f, c.y + r * 0.25f}},
                a);
      break;
    case SpriteShape::HandPointer:
      p.RoundedRect({w * 0.38f, h * 0.45f}, {w * 0.58f, h - 4.f}, w * 0.1f, a);  // index finger
      p.RoundedRect({w * 0.2f, h * 0.08f}, {w * 0.86f, h * 0.6f}, w * 0.18f, a);  // palm
      p.RoundedRect({w * 0.58f, h * 0.4f}, {w * 0.74f, h * 0.66f}, w * 0.08f, a);
      p.RoundedRect({w * 0.72f, h * 0.36f}, {w * 0.88f, h * 0.6f}, w * 0.08f, a);
      break;
    // Both strokes share the lower corner point, and their round ends close the joint.
    case SpriteShape::Check: p.Line({c.x - r * 0.6f, c.y}, {c.x - r * 0.15f, c.y - r * 0.45f}, r * 0.25f, a);
      p.Line({c.x - r * 0.15f, c.y - r * 0.45f}, {c.x + r * 0.7f, c.y + r * 0.55f}, r * 0.25f, a);
      break;
    case SpriteShape::Cross:
      p.Line({c.x - r * 0.6f, c.y - r * 0.6f}, {c.x + r * 0.6f, c.y + r * 0.6f}, r * 0.25f, a);
      p.Line({c.x - r * 0.6f, c.y + r * 0.6f}, {c.x + r * 0.6f, c.y - r * 0.6f}, r * 0.25f, a);
      break;
    case SpriteShape::PlayBadge:
      p.Circle(c, r, a);
      p.Polygon({{c.x - r * 0.3f, c.y - r * 0.45f}, {c.x + r * 0.5f, c.y}, {c.x - r * 0.3f, c.y + r * 0.45f}}, b);
      break;
    case SpriteShape::Bolt:
      p.Polygon({{c.x + r * 0.15f, c.y + r}, {c.x - r * 0.55f, c.y - r * 0.1f}, {c.x - r * 0.05f, c.y - r * 0.1f}, {c.x - r * 0.2f, c.y - r},
                 {c.x + r * 0.55f, c.y + r * 0.15f}, {c.x + r * 0.05f, c.y + r * 0.15f}},
                a);
      break;
    case SpriteShape::ToggleOn:
    case SpriteShape::ToggleOff: {
      const bool on = shape == SpriteShape::ToggleOn;
      p.RoundedRect({2, 2}, {w - 2, h - 2}, h * 0.5f - 2.f, a);
      // The knob's centre is half the height from either end: x = 96 when on and 32 when off, in a
      // 128 x 64 sprite.
      p.Circle({on ? w - h * 0.5f : h * 0.5f, h * 0.5f}, h * 0.5f - 7.f, b);
      break;
    }
  }
}

}  // namespace

// Sizes below 1 become 1 so there is always a pixel. The buffer's length is computed from w_ and
// h_, so both must be initialised before px_. Pixels start out transparent.
SpritePainter::SpritePainter(int width, int height)
    : w_(std::max(width, 1)), h_(std::max(height, 1)), px_(static_cast<std::size_t>(w_ * h_), glm::vec4(0.f)) {}

// k is the coverage already multiplied by the colour's alpha, so color.a is not read here.
void SpritePainter::BlendPixel(glm::vec4& d, float k, glm::vec4 color) {
  // Straight-alpha "over".
  const float outA = k + d.a * (1.f - k);
  // Dividing by the resulting alpha keeps colours unmultiplied: k 0.5 over a pixel of alpha 0.5
  // gives alpha 0.75, two thirds new colour and one third old. Where the result is fully
  // transparent there is nothing to divide by.
  const glm::vec3 rgb = outA > 0.f ? (glm::vec3(color) * k + glm::vec3(d) * d.a * (1.f - k)) / outA : glm::vec3(0.f);
  d = glm::vec4(rgb, outA);
}

// Asks coverage (0 to 1) at the centre of each pixel in the box. Works for shapes without a true
// distance, such as polygons.
template <class Coverage>
void SpritePainter::Blend(glm::vec2 lo, glm::vec2 hi, glm::vec4 color, Coverage coverage) {
  // One pixel wider than the shape for its soft rim, then cut to the image, so shapes may reach
  // outside it.
  const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 1), y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 1);
  const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(hi.x)) + 1), y1 = std::min(h_ - 1, static_cast<int>(std::ceil(hi.y)) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float k = coverage(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) * color.a;
      if (k <= 0.f) continue;
      BlendPixel(px_[static_cast<std::size_t>(y * w_ + x)], k, color);
    }
}

// distance must not change faster than the point moves; a function scaled up or otherwise steeper
// would make the skips jump over visible pixels.
template <class Distance>
void SpritePainter::BlendDistance(glm::vec2 lo, glm::vec2 hi, glm::vec4 color, Distance distance) {
  // A true distance changes by at most one per pixel step, so one look tells how many pixels
  // along the row lie wholly outside (coverage 0) or wholly inside (coverage 1) without looking
  // again: the same pixels as a look at each, for a fraction of the looks. The margin keeps
  // rounding on the safe side.
  constexpr float kMargin = 1e-3f;
  const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 1), y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 1);
  const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(hi.x)) + 1), y1 = std::min(h_ - 1, static_cast<int>(std::ceil(hi.y)) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1;) {
      const float d = distance(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
      if (d >= 0.5f) {
        // Pixels x .. x + n all keep a distance of at least 0.5.
        const int n = std::max(0, static_cast<int>(std::floor(d - 0.5f - kMargin)));
        // At d = 5.3, n is 4 and five pixels are skipped; the last of them is still at least 1.3
        // away. Running beyond x1 just ends the row.
        x += n + 1;
        continue;
      }
      if (d <= -0.5f) {
        // The same step inwards, but these pixels are written, so the run has to stop at x1 to
        // stay within the row.
        const int n = std::min(x1 - x, std::max(0, static_cast<int>(std::floor(-0.5f - d - kMargin))));
        for (int i = 0; i <= n; ++i) BlendPixel(px_[static_cast<std::size_t>(y * w_ + x + i)], color.a, color);
        x += n + 1;
        continue;
      }
      // Within half a pixel of the edge the coverage changes from pixel to pixel, so the row
      // advances by one.
      const float k = Cover(d) * color.a;
      if (k > 0.f) BlendPixel(px_[static_cast<std::size_t>(y * w_ + x)], k, color);
      ++x;
    }
}

// Replaces the pixels, alpha included, where the other drawing calls blend over them.
void SpritePainter::Fill(glm::vec4 color) { std::fill(px_.begin(), px_.end(), color); }

void SpritePainter::RoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color) {
  const glm::vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
  // A radius above half the shorter side is cut to it, which gives fully round ends.
  const float r = std::clamp(radius, 0.f, std::min(half.x, half.y));
  BlendDistance(min, max, color, [&](glm::vec2 p) { return SdRoundedBox(p, centre, half, r); });
}

void SpritePainter::Circle(glm::vec2 centre, float radius, glm::vec4 color) {
  // Subtracting or adding the radius to the centre moves both coordinates, giving the corners of
  // the enclosing square.
  BlendDistance(centre - radius, centre + radius, color, [&](glm::vec2 p) { return glm::length(p - centre) - radius; });
}

// radius is that of the band's middle line; half the thickness lies on either side of it.
void SpritePainter::Ring(glm::vec2 centre, float radius, float thickness, glm::vec4 color) {
  const float outer = radius + thickness * 0.5f;
  BlendDistance(centre - outer, centre + outer, color,
                [&](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - thickness * 0.5f; });
}

void SpritePainter::Line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color) {
  const float half = thickness * 0.5f;
  BlendDistance(glm::min(a, b) - half, glm::max(a, b) + half, color, [&](glm::vec2 p) { return SdSegment(p, a, b) - half; });
}

// Fewer than three points enclose nothing and draw nothing. The last point joins back to the
// first.
void SpritePainter::Polygon(const std::vector<glm::vec2>& pts, glm::vec4 color) {
  if (pts.size() < 3) return;
  glm::vec2 lo = pts[0], hi = pts[0];
  for (auto q : pts) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  // Only a pixel an edge passes near needs its 4x4 samples: elsewhere all sixteen fall on the same
  // side of every edge, so one of them gives the same coverage at a sixteenth of the tests. The
  // reach is the samples' farthest corner (0.375 * sqrt 2) with room for rounding.
  constexpr float kReach2 = 0.6f * 0.6f;
  // Measures squared distance to each edge, including the closing one, to avoid a square root per
  // edge.
  const auto nearEdge = [&pts](glm::vec2 p) {
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const glm::vec2 pa = p - pts[j], ba = pts[i] - pts[j];
      const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.f, 1.f);
      const glm::vec2 d = pa - ba * h;
      if (glm::dot(d, d) <= kReach2) return true;
    }
    return false;
  };
  Blend(lo, hi, color, [&](glm::vec2 p) {
    // With no edge near, any one sample stands for all; this takes the first of the sixteen.
    if (!nearEdge(p)) return InsidePolygon(pts, p + glm::vec2(-0.375f, -0.375f)) ? 1.f : 0.f;
    int in = 0;  // 4x4 samples per pixel
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        in += InsidePolygon(pts, p + glm::vec2((static_cast<float>(i) - 1.5f) * 0.25f, (static_cast<float>(j) - 1.5f) * 0.25f)) ? 1 : 0;
    return static_cast<float>(in) / 16.f;
  });
}

// Built on first use with the standard sprites already registered, so callers never see it without
// them.
SpriteAtlas& SpriteAtlas::Instance() {
  static SpriteAtlas atlas = [] {
    SpriteAtlas a;
    a.AddStandardSprites();
    return a;
  }();
  return atlas;
}

// Replaces a sprite of the same name. It stores no shape key, so a later AddShape under that name
// does not mistake it for its own.
void SpriteAtlas::Add(std::string name, int width, int height, glm::vec4 border, Paint paint) {
  Register(std::move(name), width, height, border, std::move(paint), std::nullopt);
}

// The first registration wins: an existing name keeps its size and painter.
void SpriteAtlas::AddOnce(std::string name, int width, int height, glm::vec4 border, Paint paint) {
  if (Has(name)) return;
  Register(std::move(name), width, height, border, std::move(paint), std::nullopt);
}

void SpriteAtlas::AddShape(std::string name, SpriteShape shape, glm::vec4 primary, glm::vec4 secondary) {
  const ShapeFormat s = FormatOf(shape);
  const ShapeKey key{shape, primary, secondary};
  // Asking again for the same shape and colours changes nothing, which avoids a repaint, a repack
  // and a new version. Different colours under the same name go on to replace it.
  if (auto it = index_.find(name); it != index_.end() && entries_[it->second].shape == key) return;
  Register(std::move(name), s.w, s.h, s.border,
           [shape, primary, secondary](SpritePainter& p) { PaintShape(p, shape, primary, secondary); }, key);
}

// Adds a sprite or replaces one in place. Input that cannot be painted or packed is logged and
// leaves the atlas as it was.
void SpriteAtlas::Register(std::string name, int width, int height, glm::vec4 border, Paint paint,
                           std::optional<ShapeKey> shape) {
  // The width limit of 1020 leaves room for padding on both sides, so Pack can fit any entry on an
  // empty shelf.
  if (name.empty() || width <= 0 || height <= 0 || width > kAtlasWidth - 2 * kPadding || !paint) {
    Log::Error("SpriteAtlas: sprite '" + name + "' needs a name, a size from 1 to " + std::to_string(kAtlasWidth - 2 * kPadding) +
               " pixels and a painter; skipped");
    return;
  }
  // x and z are limited by the width, y and w by the height.
  border = glm::clamp(border, glm::vec4(0.f), glm::vec4(static_cast<float>(width), static_cast<float>(height), static_cast<float>(width),
                                                        static_cast<float>(height)));
  if (auto it = index_.find(name); it != index_.end()) {
    // The Sprite object is kept, so pointers obtained from Find stay valid and pick up the new
    // border now and the new uv at the next Pack.
    Entry& e = entries_[it->second];
    e.w = width;
    e.h = height;
    e.paint = std::move(paint);
    e.shape = shape;
    // An empty image is the mark for "paint me again".
    e.image.clear();
    e.sprite->border = border;
    // Pulls the mark back so the entry is found again: with 18 painted, replacing entry 4 makes it
    // 4, and those after it are passed over because they still have images.
    paintedUpTo_ = std::min(paintedUpTo_, it->second);
  } else {
    // Pixel position and uv are placeholders until Pack. The entry keeps this element's address,
    // so sprites_ must not move its elements when it grows.
    sprites_.push_back(Sprite{name, {0, 0, width, height}, {0.f, 0.f, 0.f, 0.f}, border});
    index_.emplace(name, entries_.size());
    entries_.push_back(Entry{&sprites_.back(), width, height, std::move(paint), shape, {}});
  }
  // A changed size can shift every sprite, so both places and pixels must be redone.
  packDirty_ = pixelsDirty_ = true;
  ++version_;
}

// Registration order sets the painting order in PaintPending and breaks ties between equal heights
// in Pack.
void SpriteAtlas::AddStandardSprites() {
  const glm::vec4 white{1.f}, gold{1.f, 0.78f, 0.15f, 1.f}, teal{0.2f, 0.85f, 0.8f, 1.f}, grey{0.55f, 0.57f, 0.6f, 1.f};
  const glm::vec4 green{0.3f, 0.8f, 0.35f, 1.f}, dark{0.25f, 0.27f, 0.3f, 1.f};
  AddShape("White", SpriteShape::Solid, white);
  AddShape("Circle", SpriteShape::Circle, white);
  AddShape("Ring", SpriteShape::Ring, white);
  AddShape("Panel", SpriteShape::Panel, white);
  AddShape("Pill", SpriteShape::Pill, white);
  AddShape("Bar", SpriteShape::Bar, white);
  AddShape("Coin", SpriteShape::Coin, gold);
  AddShape("Gem", SpriteShape::Gem, teal, white);
  AddShape("Key", SpriteShape::Key, gold);
  AddShape("Lock", SpriteShape::Lock, grey, Darker(grey, 0.8f));
  AddShape("Star", SpriteShape::Star, gold);
  AddShape("StarOff", SpriteShape::Star, grey);
  AddShape("Arrow", SpriteShape::Arrow, white);
  AddShape("HandPointer", SpriteShape::HandPointer, white);
  AddShape("Check", SpriteShape::Check, white);
  AddShape("Cross", SpriteShape::Cross, white);
  AddShape("PlayBadge", SpriteShape::PlayBadge, white, dark);
  AddShape("Bolt", SpriteShape::Bolt, white);
  AddShape("ToggleOn", SpriteShape::ToggleOn, green, white);
  AddShape("ToggleOff", SpriteShape::ToggleOff, grey, white);
}

// An unknown name gives nullptr without packing. Packing comes before the return so that uv is
// valid, though the pixels may not be painted yet.
const Sprite* SpriteAtlas::Find(std::string_view name) {
  auto it = index_.find(std::string(name));
  if (it == index_.end()) return nullptr;
  EnsurePacked();
  return entries_[it->second].sprite;
}

// Paints one entry into its own padded RGBA buffer: a 96 x 96 sprite yields 100 x 100 texels,
// 40000 bytes. Filling image is what marks the entry as painted.
void SpriteAtlas::PaintEntry(Entry& e) {
  const int pw = e.w + 2 * kPadding, ph = e.h + 2 * kPadding;
  SpritePainter painter(e.w, e.h);
  e.paint(painter);
  ++paintCount_;
  e.image.resize(static_cast<std::size_t>(pw * ph * 4));
  // Edge texels repeat into the padding so bilinear sampling at a sprite's rim does not pull in
  // its neighbour or a transparent seam.
  for (int py = 0; py < ph; ++py)
    for (int px = 0; px < pw; ++px) {
      // Padding texels clamp to the nearest edge: px 0 and 1 both read column 0, as does px 2, the
      // first real one.
      const glm::vec4 c = painter.At(std::clamp(px - kPadding, 0, e.w - 1), std::clamp(py - kPadding, 0, e.h - 1));
      // Clamping first keeps overbright colours from wrapping in a byte; adding 0.5 rounds to
      // nearest, so 0.5 becomes 128.
      const glm::vec4 k = glm::clamp(c, 0.f, 1.f) * 255.f + 0.5f;
      std::uint8_t* o = &e.image[static_cast<std::size_t>((py * pw + px) * 4)];
      o[0] = static_cast<std::uint8_t>(k.r);
      o[1] = static_cast<std::uint8_t>(k.g);
      o[2] = static_cast<std::uint8_t>(k.b);
      o[3] = static_cast<std::uint8_t>(k.a);
    }
}

// Paints at most count entries, so the work can be spread over several calls. Returns true once
// none is left, even with count 0. It fills the entries' images and leaves the atlas pixels to
// Build.
bool SpriteAtlas::PaintPending(std::size_t count) {
  for (; paintedUpTo_ < entries_.size(); ++paintedUpTo_) {
    Entry& e = entries_[paintedUpTo_];
    // Already painted out of turn by PaintNow, or kept when an earlier entry was replaced; it
    // costs nothing from count.
    if (!e.image.empty()) continue;
    if (count == 0) return false;
    PaintEntry(e);
    --count;
  }
  return true;
}

std::size_t SpriteAtlas::PendingPaints() const {
  std::size_t n = 0;
  // Starting at the mark is enough, since everything before it is painted; painted entries after
  // it are not counted.
  for (std::size_t i = paintedUpTo_; i < entries_.size(); ++i) n += entries_[i].image.empty() ? 1 : 0;
  return n;
}

// The atlas is stored bottom row first, so row y is copied to height_ - 1 - y; with 256 rows, row
// 0 ends up at 255.
std::vector<std::uint8_t> SpriteAtlas::PixelsTopRowFirst() {
  EnsureBuilt();
  std::vector<std::uint8_t> out(pixels_.size());
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row), row,
                out.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height_ - 1 - y) * row));
  return out;
}

// Gives each entry a place and writes its pixel rect and uv. Images are untouched, so repacking
// needs no repainting.
void SpriteAtlas::Pack() {
  packDirty_ = false;
  // Shelf packing, tallest first: good enough for a few dozen icons.
  std::vector<std::size_t> order(entries_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorting indices leaves entries_ in order, which index_ relies on. Tallest first means a
  // shelf's first sprite sets its height; the stable sort keeps equal heights in registration
  // order, so the layout is repeatable.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return entries_[a].h > entries_[b].h; });
  int x = 0, y = 0, shelf = 0;
  at_.assign(entries_.size(), glm::ivec2(0));
  for (std::size_t i : order) {
    const int w = entries_[i].w + 2 * kPadding, h = entries_[i].h + 2 * kPadding;
    // The shelf is full: start the next one above it.
    if (x + w > kAtlasWidth) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    // Points at the sprite's own first texel, inside the padding.
    at_[i] = {x + kPadding, y + kPadding};
    x += w;
    shelf = std::max(shelf, h);
  }
  width_ = kAtlasWidth;
  // Rounded up to a power of two: shelves adding up to 300 give 512.
  height_ = 1;
  while (height_ < y + shelf) height_ *= 2;
  const float W = static_cast<float>(width_), H = static_cast<float>(height_);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    Sprite& s = *e.sprite;
    s.pixels = {at_[i].x, at_[i].y, e.w, e.h};
    // Covers the sprite without its padding: 96 texels at x = 2 run from 2/1024 to 98/1024.
    s.uv = {static_cast<float>(at_[i].x) / W, static_cast<float>(at_[i].y) / H, static_cast<float>(at_[i].x + e.w) / W,
            static_cast<float>(at_[i].y + e.h) / H};
  }
}

// Paints one sprite ahead of the others, even while painting is deferred. Unknown or already
// painted names do nothing. paintedUpTo_ stays put, since entries before this one may still be
// waiting; the size is unchanged, so no repack is needed.
void SpriteAtlas::PaintNow(std::string_view name) {
  auto it = index_.find(std::string(name));
  if (it == index_.end() || !entries_[it->second].image.empty()) return;
  PaintEntry(entries_[it->second]);
  pixelsDirty_ = true;
  ++version_;
}

// While deferred, Build leaves unpainted sprites blank. Ending it marks the pixels dirty, so the
// next Build paints the rest; starting it leaves existing pixels valid.
void SpriteAtlas::DeferPainting(bool defer) {
  if (deferred_ == defer) return;
  deferred_ = defer;
  if (!defer) {
    pixelsDirty_ = true;
    ++version_;
  }
}

void SpriteAtlas::Build() {
  // Places must be settled first: both the buffer's size and the copying below depend on them.
  EnsurePacked();
  // A count equal to the number of entries is enough to paint whatever is pending.
  if (!deferred_) PaintPending(entries_.size());

  pixelsDirty_ = false;
  // Zero is transparent, so gaps between sprites and entries still waiting show nothing.
  pixels_.assign(static_cast<std::size_t>(width_ * height_ * 4), 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.image.empty()) continue;  // deferred
    // Rows are copied with their padding, so the target starts kPadding before at_ in both
    // directions.
    const int pw = e.w + 2 * kPadding, ph = e.h + 2 * kPadding;
    const std::size_t row = static_cast<std::size_t>(pw) * 4;
    for (int py = 0; py < ph; ++py)
      std::copy_n(e.image.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(py) * row), row,
                  pixels_.begin() + static_cast<std::ptrdiff_t>(
                                        (static_cast<std::size_t>(at_[i].y - kPadding + py) * static_cast<std::size_t>(width_) +
                                         static_cast<std::size_t>(at_[i].x - kPadding)) * 4));
  }
}

}  // namespace engine::ui
