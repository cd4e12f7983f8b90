#pragma once
// Fonts through stb_truetype, baked on demand as signed-distance glyphs into one growing atlas,
// so one atlas serves every size and outlines cost nothing. Only fonts the install ships or the
// system font packages provide are opened: stb_truetype must never see an untrusted file.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view text);
// The same into `out` (cleared first), reusing its storage.
void DecodeUtf8(std::string_view text, std::u32string& out);

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

// One laid-out glyph quad: positions in units of the requested size, y up, uv into the atlas.
struct GlyphQuad {
  glm::vec2 p0, p1;
  glm::vec2 uv0, uv1;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  glm::vec2 size{0.f};  // width of the widest line, total height
  int lines = 0;
};

class Font {
 public:
  // Distances are baked at this pixel height; the edge sits at kEdge in the red channel.
  static constexpr float kBakeSize = 32.f;
  static constexpr float kEdge = 180.f / 255.f;
  static constexpr int kPadding = 5;

  // nullptr (and a logged error) for paths outside the allowed font folders or unreadable files.
  static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
  // The game's font: WenQuanYi Micro Hei (CJK included), DejaVu Sans when it is missing.
  static std::shared_ptr<Font> Default();
  // Folders fonts may come from (system fonts and the install's assets/fonts).
  static bool PathAllowed(const std::string& path);

  ~Font();
  const TexturePtr& Atlas() const { return atlas_; }
  const std::string& Path() const { return path_; }
  // Lays out text at `size` pixels per em-height; origin at the top-left of the block, y up
  // (so every y is <= 0). Newlines break lines; maxWidth > 0 wraps at spaces and between CJK
  // characters.
  TextLayout Layout(std::u32string_view text, float size, TextAlign align = TextAlign::Left, float maxWidth = 0.f,
                    float lineSpacing = 1.f);
  // The same into `out`, reusing its storage and the font's own scratch: no allocation once warm.
  void LayoutInto(std::u32string_view text, float size, TextAlign align, float maxWidth, float lineSpacing,
                  TextLayout& out);
  float LineHeight(float size) const;
  float Ascent(float size) const { return ascent_ * size / kBakeSize; }
  // Horizontal advance of one character at `size` (bakes the glyph if needed).
  float Advance(char32_t cp, float size) { return GetGlyph(cp).advance * size / kBakeSize; }
  bool HasGlyph(char32_t cp) const;
  int BakedGlyphCount() const { return static_cast<int>(glyphs_.size()); }
  // Bumps when the atlas grows: texture coordinates laid out before are stale.
  int AtlasGeneration() const { return generation_; }

 private:
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // atlas rectangle (pixels)
    float xoff = 0, yoff = 0;        // from the pen at bake size, y up
    float advance = 0;
    bool hasBitmap = false;
  };
  Font() = default;
  const Glyph& GetGlyph(char32_t cp);
  bool Place(int w, int h, int& x, int& y);

  std::string path_;
  std::vector<unsigned char> data_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  float scale_ = 1.f;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  TexturePtr atlas_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  int generation_ = 0;
  bool warnedFull_ = false;
  std::u32string layoutChars_;
  std::vector<std::size_t> layoutStarts_;
  std::vector<float> layoutWidths_;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace engine
