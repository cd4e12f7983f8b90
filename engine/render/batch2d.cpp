/*
 * Turns 2D draw calls into one vertex array, one index array and a list of runs, each run being a
 * contiguous range of indices that shares its textures and clip. A drawing method first calls
 * Begin, which extends the last run or opens a new one, and then appends vertices and indices that
 * are counted on draws_.back(). Geometry must therefore never be added before Begin. The clip
 * stack is read when a draw begins, and Clear empties everything for the next frame.
 */
#include "engine/render/batch2d.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {
// Adding 0.5 before the cast rounds to nearest instead of truncating: 0.5 becomes 127.5 + 0.5 =
// 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
// uv at fraction f of the rect (0,0 bottom-left .. 1,1 top-right) of a sprite whose v0 is the top.
glm::vec2 UvAt(const Sprite& s, glm::vec2 f) {
  // The v axis runs from uv.w (bottom) to uv.y (top), so with the default uv the fraction (0, 0)
  // maps to (0, 1).
  return {s.uv.x + (s.uv.z - s.uv.x) * f.x, s.uv.w + (s.uv.y - s.uv.w) * f.y};
}
}  // namespace

Rect Rect::Intersect(const Rect& o) const {
  const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  // Rects that don't overlap get size zero, not a negative one: x spans 0..10 and 20..30 give x0 =
  // 20, x1 = 10, w = 0.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Batch2D& Batch2D::Instance() {
  static Batch2D b;
  return b;
}

void Batch2D::Clear() {
  // clear() keeps the vectors' capacity, so later frames of similar size need no new allocation.
  vertices_.clear();
  indices_.clear();
  draws_.clear();
  // A clip left on the stack would otherwise cut everything drawn in the next frame.
  if (!clips_.empty()) {
    Log::Warning("Batch2D: " + std::to_string(clips_.size()) +
                 " clip rectangle(s) left pushed at the end of the frame; pair every PushClip with PopClip");
    clips_.clear();
  }
  elements_ = 0;
}

// Stores the already intersected rect, so the top of the stack is the whole effective clip and
// popping restores the outer one.
void Batch2D::PushClip(const Rect& r) { clips_.push_back(clips_.empty() ? r : clips_.back().Intersect(r)); }

void Batch2D::PopClip() {
  if (clips_.empty()) {
    Log::Warning("Batch2D: PopClip without PushClip; ignored");
    return;
  }
  clips_.pop_back();
}

void Batch2D::Begin(Texture* texture, Texture* atlas) {
  // Counts draws that join an existing run too, so this can exceed the number of runs.
  ++elements_;
  const bool clipped = !clips_.empty();
  const Rect clip = clipped ? clips_.back() : Rect{};
  if (!draws_.empty()) {
    Draw2D& d = draws_.back();
    // Sprite texture and font atlas are separate slots, and an empty slot on either side matches
    // anything. Sprite A, text, then sprite A again stay in one run; a following sprite B opens a
    // second.
    const bool texOk = !texture || !d.texture || d.texture == texture;
    const bool atlasOk = !atlas || !d.fontAtlas || d.fontAtlas == atlas;
    if (texOk && atlasOk && d.clipped == clipped && (!clipped || d.clip == clip)) {
      // Fills a slot the run had left empty; a null argument must not erase what earlier geometry
      // in the run uses.
      if (texture) d.texture = texture;
      if (atlas) d.fontAtlas = atlas;
      return;
    }
  }
  Draw2D d;
  d.texture = texture;
  d.fontAtlas = atlas;
  d.clipped = clipped;
  d.clip = clip;
  d.firstIndex = static_cast<std::uint32_t>(indices_.size());
  draws_.push_back(d);
}

// Appends one vertex and returns its index. The caller must still add indices and raise the run's
// indexCount.
std::uint32_t Batch2D::Push(glm::vec2 p, glm::vec2 uv, Color c, float mode, Color outline, float ow) {
  Vertex2D v;
  v.position = p;
  v.uv = uv;
  v.color[0] = Byte(c.r);
  v.color[1] = Byte(c.g);
  v.color[2] = Byte(c.b);
  v.color[3] = Byte(c.a);
  v.outline[0] = Byte(outline.r);
  v.outline[1] = Byte(outline.g);
  v.outline[2] = Byte(outline.b);
  v.outline[3] = Byte(outline.a);
  v.mode = mode;
  v.outlineWidth = ow;
  vertices_.push_back(v);
  return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void Batch2D::Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, Color c, float mode) {
  // Drops empty or inverted quads, which DrawSliced relies on for zero-width borders.
  if (p1.x <= p0.x || p1.y <= p0.y) return;
  const std::uint32_t a = Push(p0, uv0, c, mode), b = Push({p1.x, p0.y}, {uv1.x, uv0.y}, c, mode),
                      e = Push(p1, uv1, c, mode), d = Push({p0.x, p1.y}, {uv0.x, uv1.y}, c, mode);
  // Two counter-clockwise triangles (y up) sharing the diagonal from bottom-left a to top-right e.
  for (std::uint32_t i : {a, b, e, a, e, d}) indices_.push_back(i);
  draws_.back().indexCount += 6;
}

void Batch2D::DrawRect(const Rect& r, Color color) {
  Begin(nullptr, nullptr);
  Quad({r.x, r.y}, {r.x + r.w, r.y + r.h}, {0.5f, 0.5f}, {0.5f, 0.5f}, color, 2.f);
}

void Batch2D::DrawSprite(const Sprite& s, const Rect& r, Color tint) {
  Begin(s.texture.get(), nullptr);
  // The run keeps a raw pointer, so the texture must outlive the use of this frame's draws.
  Quad({r.x, r.y}, {r.x + r.w, r.y + r.h}, UvAt(s, {0, 0}), UvAt(s, {1, 1}), tint, s.texture ? 0.f : 2.f);
}

void Batch2D::DrawSliced(const Sprite& s, const Rect& r, Color tint, float borderScale) {
  // pixelSize defaults to zero; the floor of 1 keeps the border fractions below from dividing by
  // zero.
  const glm::vec2 px = glm::max(s.pixelSize, glm::vec2(1.f));
  // Borders in screen pixels, shrunk together when the rect is smaller than both corners.
  float l = s.border.x * borderScale, b = s.border.y * borderScale, rr = s.border.z * borderScale,
        t = s.border.w * borderScale;
  // With r.w = 30 and borders of 20 + 20, k = 0.75 makes each 15 and the middle column vanishes.
  if (l + rr > r.w && l + rr > 0.f) {
    const float k = r.w / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.h && b + t > 0.f) {
    const float k = r.h / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {r.x, r.x + l, r.x + r.w - rr, r.x + r.w};
  const float ys[4] = {r.y, r.y + b, r.y + r.h - t, r.y + r.h};
  // Source fractions ignore borderScale, which affects only the size on screen: 8-texel borders on
  // a 32-texel sprite cut at 0.25 and 0.75.
  const float fu[4] = {0.f, s.border.x / px.x, 1.f - s.border.z / px.x, 1.f};
  const float fv[4] = {0.f, s.border.y / px.y, 1.f - s.border.w / px.y, 1.f};
  Begin(s.texture.get(), nullptr);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, UvAt(s, {fu[i], fv[j]}), UvAt(s, {fu[i + 1], fv[j + 1]}), tint,
           s.texture ? 0.f : 2.f);
}

void Batch2D::DrawFilled(const Sprite& s, const Rect& r, Color tint, FillMethod method, float amount, int origin,
                         bool clockwise) {
  // NaN is the one value unequal to itself; it is treated as 0, since clamp would let it through.
  amount = std::clamp(amount == amount ? amount : 0.f, 0.f, 1.f);
  Begin(s.texture.get(), nullptr);
  if (amount <= 0.f) return;
  auto at = [&](glm::vec2 f) { return glm::vec2(r.x + r.w * f.x, r.y + r.h * f.y); };
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    glm::vec2 f0(0.f), f1(1.f);
    const int axis = method == FillMethod::Horizontal ? 0 : 1;
    // Position and uv are cropped by the same fractions, so the image is revealed, not squeezed:
    // amount 0.7 from origin 1 covers 0.3..1.
    if (origin == 0)
      f1[axis] = amount;
    else
      f0[axis] = 1.f - amount;
    Quad(at(f0), at(f1), UvAt(s, f0), UvAt(s, f1), tint, s.texture ? 0.f : 2.f);
    return;
  }
  // Radial: a fan from the centre over the swept angle, with a point at every rect corner it
  // passes so the outline stays on the rect's edges.
  constexpr float kTau = glm::two_pi<float>();
  const float startAngles[4] = {-0.25f * kTau, 0.f, 0.25f * kTau, 0.5f * kTau};  // bottom, right, top, left
  const float start = startAngles[std::clamp(origin, 0, 3)];
  const float dir = clockwise ? -1.f : 1.f;
  const float sweep = amount * kTau;
  // Casts a ray from the centre to the edge of the unit square. Working in fractions keeps corners
  // at 45 degrees whatever the rect's aspect: at 45 degrees, t = 0.5 / 0.707 reaches (1, 1). The
  // 1e9 lets the other axis decide when the ray is parallel to one.
  auto boundary = [&](float a) {
    const glm::vec2 d(std::cos(a), std::sin(a));
    const float tx = std::abs(d.x) > 1e-6f ? 0.5f / std::abs(d.x) : 1e9f;
    const float ty = std::abs(d.y) > 1e-6f ? 0.5f / std::abs(d.y) : 1e9f;
    return glm::vec2(0.5f) + d * std::min(tx, ty);
  };
  std::vector<float> steps = {0.f, sweep};
  for (int k = 0; k < 4; ++k) {
    // Corners sit at 45 + 90k degrees; find how far along the sweep each one is.
    const float corner = 0.125f * kTau + 0.25f * kTau * static_cast<float>(k);
    // Adding two turns keeps fmod's argument positive. Clockwise from the bottom (-90), the 225
    // corner gives -315 + 720 = 405, so it lies 45 degrees along.
    float along = std::fmod((corner - start) * dir + 2.f * kTau, kTau);
    if (along > 0.f && along < sweep) steps.push_back(along);
  }
  // Corners were found in angle order, not sweep order; the fan needs them in sequence. Amount 0.5
  // gives 0, 45, 135, 180 degrees: three triangles.
  std::sort(steps.begin(), steps.end());
  const glm::vec2 fc(0.5f);
  const float mode = s.texture ? 0.f : 2.f;
  const std::uint32_t centre = Push(at(fc), UvAt(s, fc), tint, mode);
  std::uint32_t prev = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const glm::vec2 f = boundary(start + dir * steps[i]);
    const std::uint32_t v = Push(at(f), UvAt(s, f), tint, mode);
    if (i > 0) {
      indices_.push_back(centre);
      // Swapping the two rim points for a clockwise sweep keeps the winding the same as in Quad.
      indices_.push_back(clockwise ? v : prev);
      indices_.push_back(clockwise ? prev : v);
      draws_.back().indexCount += 3;
    }
    prev = v;
  }
}

// Records no geometry but overwrites the text scratch buffers. To match a wrapped DrawText, pass
// its rect width as maxWidth.
glm::vec2 Batch2D::MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) {
  const FontPtr font = style.font ? style.font : Font::Default();
  if (!font) return glm::vec2(0.f);
  DecodeUtf8(utf8, text32_);
  font->LayoutInto(text32_, style.size, style.align, maxWidth, style.lineSpacing, layout_);
  return layout_.size;
}

glm::vec2 Batch2D::DrawText(std::string_view utf8, const Rect& r, const TextStyle& style) {
  const FontPtr font = style.font ? style.font : Font::Default();
  if (!font || style.size <= 0.f) return glm::vec2(0.f);
  DecodeUtf8(utf8, text32_);
  font->LayoutInto(text32_, style.size, style.align, style.wrap ? r.w : 0.f, style.lineSpacing, layout_);
  const TextLayout& layout = layout_;
  Begin(nullptr, font->Atlas().get());
  float ox = r.x;
  if (style.align == TextAlign::Center) ox = r.x + (r.w - layout.size.x) * 0.5f;
  if (style.align == TextAlign::Right) ox = r.x + r.w - layout.size.x;
  // Glyph quads are offset from the block's top edge. For Middle, r.y = 100, r.h = 60 and a
  // 40-high block give top = 150, leaving 10 above and below.
  float top = r.y + r.h;
  if (style.verticalAlign == TextVerticalAlign::Middle) top = r.y + (r.h + layout.size.y) * 0.5f;
  if (style.verticalAlign == TextVerticalAlign::Bottom) top = r.y + layout.size.y;
  const float ow = std::clamp(style.outlineWidth, 0.f, 0.5f);
  for (const GlyphQuad& q : layout.quads) {
    const glm::vec2 p0 = glm::vec2(ox, top) + q.p0, p1 = glm::vec2(ox, top) + q.p1;
    // Corners are pushed directly because Quad carries no outline.
    const std::uint32_t a = Push(p0, q.uv0, style.color, 1.f, style.outlineColor, ow);
    const std::uint32_t b = Push({p1.x, p0.y}, {q.uv1.x, q.uv0.y}, style.color, 1.f, style.outlineColor, ow);
    const std::uint32_t e = Push(p1, q.uv1, style.color, 1.f, style.outlineColor, ow);
    const std::uint32_t d = Push({p0.x, p1.y}, {q.uv0.x, q.uv1.y}, style.color, 1.f, style.outlineColor, ow);
    for (std::uint32_t i : {a, b, e, a, e, d}) indices_.push_back(i);
    draws_.back().indexCount += 6;
  }
  return layout.size;
}

void Batch2D::DrawTextLine(std::string_view utf8, glm::vec2 baselineLeft, const TextStyle& style, float fitWidth) {
  const FontPtr font = style.font ? style.font : Font::Default();
  if (!font || style.size <= 0.f) return;
  DecodeUtf8(utf8, text32_);
  font->LayoutInto(text32_, style.size, TextAlign::Left, 0.f, style.lineSpacing, layout_);
  const TextLayout& layout = layout_;
  Begin(nullptr, font->Atlas().get());
  // Only x is scaled: a 240-wide line fitted to 300 gets sx = 1.25 at unchanged height. A
  // zero-width layout keeps 1, avoiding a division by zero.
  const float sx = fitWidth > 0.f && layout.size.x > 0.f ? fitWidth / layout.size.x : 1.f;
  // Raises the origin by the ascent, so the baseline, not the top of the line, lands on
  // baselineLeft.y.
  const glm::vec2 top(baselineLeft.x, baselineLeft.y + font->Ascent(style.size));
  const float ow = std::clamp(style.outlineWidth, 0.f, 0.5f);
  for (const GlyphQuad& q : layout.quads) {
    const glm::vec2 p0 = top + glm::vec2(q.p0.x * sx, q.p0.y), p1 = top + glm::vec2(q.p1.x * sx, q.p1.y);
    const std::uint32_t a = Push(p0, q.uv0, style.color, 1.f, style.outlineColor, ow);
    const std::uint32_t b = Push({p1.x, p0.y}, {q.uv1.x, q.uv0.y}, style.color, 1.f, style.outlineColor, ow);
    const std::uint32_t e = Push(p1, q.uv1, style.color, 1.f, style.outlineColor, ow);
    const std::uint32_t d = Push({p0.x, p1.y}, {q.uv0.x, q.uv1.y}, style.color, 1.f, style.outlineColor, ow);
    for (std::uint32_t i : {a, b, e, a, e, d}) indices_.push_back(i);
    draws_.back().indexCount += 6;
  }
}

void Batch2D::DrawTriangles(const TexturePtr& texture, const std::vector<TriangleVertex>& vertices) {
  Begin(texture.get(), nullptr);
  const float mode = texture ? 0.f : 2.f;
  // One or two leftover vertices are ignored: seven vertices draw two triangles.
  for (std::size_t i = 0; i + 2 < vertices.size(); i += 3)
    for (std::size_t k = 0; k < 3; ++k) {
      const TriangleVertex& v = vertices[i + k];
      // Vertices are not shared between triangles, and uv is passed through without UvAt.
      indices_.push_back(Push(v.position, v.uv, v.color, mode));
      ++draws_.back().indexCount;
    }
}

}  // namespace engine
