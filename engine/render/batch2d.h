#pragma once
// The interface's 2D batcher. A UI layer describes what to draw each frame through this small API;
// the batcher turns it into as few draw calls as it can (one per run of the same sprite texture,
// font atlas and clip rectangle) and the renderer submits them after the 3D cameras.
//
// Coordinates are screen pixels with the origin at the bottom-left (as Input reports touches).
// Draw order is call order; later calls draw on top.
//
//   Batch2D& b = Batch2D::Instance();          // usually inside a Batch2D::OnDraw subscriber
//   b.DrawSliced(panelSprite, {40, 600, 460, 300}, Color(1));
//   b.PushClip({40, 600, 460, 300});
//   b.DrawText("关卡 12", {40, 820, 460, 60}, {.size = 48, .color = {1, 1, 1, 1}, .align = TextAlign::Center});
//   b.PopClip();
//   b.DrawFilled(barSprite, {60, 100, 300, 24}, orange, FillMethod::Horizontal, 0.7f);
//
// Headless (no GL context) everything records as usual and nothing is submitted, so layout code
// and tests can look at Vertices()/Draws().
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/render/font.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size, pixels
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
  Rect Intersect(const Rect& o) const;
  bool operator==(const Rect&) const = default;
};

// A region of a texture. uv = (u0, v0, u1, v1) with v0 the TOP edge: v grows down the image, the
// way Texture::Pixels() rows are stored. border = nine-slice insets in texels (left, bottom,
// right, top); pixelSize = the region's size in texels (used for the nine-slice corners).
struct Sprite {
  TexturePtr texture;  // nullptr draws a solid colour
  glm::vec4 uv{0.f, 0.f, 1.f, 1.f};
  glm::vec4 border{0.f};
  glm::vec2 pixelSize{0.f};
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
// Origins: Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top;
// Radial360 0 = bottom, 1 = right, 2 = top, 3 = left (the point the fill starts from).

struct TextStyle {
  float size = 32.f;  // pixels (line height is about 1.2x this)
  Color color{1.f};
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  Color outlineColor{0.f, 0.f, 0.f, 1.f};
  float outlineWidth = 0.f;  // 0..0.5 of the glyph's distance range; 0.2 reads as a bold outline
  float lineSpacing = 1.f;
  bool wrap = false;  // wrap at the rect's width
  FontPtr font;       // nullptr: Font::Default()
};

struct Vertex2D {
  glm::vec2 position;
  glm::vec2 uv;
  std::uint8_t color[4];
  std::uint8_t outline[4];
  float mode;  // 0 sprite, 1 text, 2 solid colour
  float outlineWidth;
};

struct Draw2D {
  Texture* texture = nullptr;    // sprite texture of the run (nullptr: white)
  Texture* fontAtlas = nullptr;  // glyph atlas of the run
  bool clipped = false;
  Rect clip;
  std::uint32_t firstIndex = 0, indexCount = 0;
};

class Batch2D {
 public:
  static Batch2D& Instance();
  // Raised by the renderer once per frame, before it submits; the UI draws from here.
  static inline Event<Batch2D&> OnDraw;

  void DrawRect(const Rect& r, Color color);
  void DrawSprite(const Sprite& s, const Rect& r, Color tint = Color(1.f));
  // Corners keep their texel size (x borderScale); edges and centre stretch.
  void DrawSliced(const Sprite& s, const Rect& r, Color tint = Color(1.f), float borderScale = 1.f);
  // amount 0..1 of the sprite is shown, growing from origin.
  void DrawFilled(const Sprite& s, const Rect& r, Color tint, FillMethod method, float amount, int origin = 0,
                  bool clockwise = true);
  // UTF-8 text placed in r by the style's alignment. Returns the laid-out size.
  glm::vec2 DrawText(std::string_view utf8, const Rect& r, const TextStyle& style);
  glm::vec2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth = 0.f);
  // One line of text whose baseline starts at `baselineLeft`; fitWidth > 0 squeezes or stretches
  // it to exactly that width (for layouts measured elsewhere). Alignment fields are ignored.
  void DrawTextLine(std::string_view utf8, glm::vec2 baselineLeft, const TextStyle& style, float fitWidth = 0.f);
  // Ready-made triangles (three vertices each), uv in the texture's own convention.
  struct TriangleVertex {
    glm::vec2 position;
    glm::vec2 uv;
    Color color;
  };
  void DrawTriangles(const TexturePtr& texture, const std::vector<TriangleVertex>& vertices);

  // Clip rectangles nest: each one is intersected with the one below it.
  void PushClip(const Rect& r);
  void PopClip();

  // Renderer side.
  void Clear();
  const std::vector<Vertex2D>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  const std::vector<Draw2D>& Draws() const { return draws_; }
  int DrawCallCount() const { return static_cast<int>(draws_.size()); }
  int ElementCount() const { return elements_; }

 private:
  void Begin(Texture* texture, Texture* atlas);
  void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, Color c, float mode);
  std::uint32_t Push(glm::vec2 p, glm::vec2 uv, Color c, float mode = 0.f, Color outline = Color(0.f), float ow = 0.f);

  std::vector<Vertex2D> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Draw2D> draws_;
  std::vector<Rect> clips_;
  // Scratch of the text calls, kept so drawing text every frame allocates nothing.
  std::u32string text32_;
  TextLayout layout_;
  int elements_ = 0;
};

}  // namespace engine
