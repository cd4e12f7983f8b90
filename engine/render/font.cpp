/*
 * Loads font files, bakes glyphs as distance fields when first needed and lays text out as
 * textured quads. Load checks the path, reads the file and prepares stb_truetype; GetGlyph then
 * caches each character and asks Place for room in the atlas. LayoutInto breaks lines and emits
 * quads through GetGlyph. Growth replaces the atlas texture, so users of old quads must compare
 * the generation and fetch the atlas again. Layout also shares scratch buffers within the font, so
 * two layouts on one font must not overlap.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace engine {

// Keeps the stb_truetype type out of the header. The info points into data_, so those bytes must
// stay in place as long as the font lives.
struct Font::Impl {
  stbtt_fontinfo info;
};

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  DecodeUtf8(s, out);
  return out;
}

void DecodeUtf8(std::string_view s, std::u32string& out) {
  out.clear();
  // Each code point uses at least one byte, so this capacity is enough.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xE4 shifted right by 4 is 14, so three
    // bytes. A stray continuation byte matches no case and gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // Keeps the lead byte's payload, then each following byte adds six bits: E4 B8 AD becomes 4,
    // 0x138 and finally 0x4E2D.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    // Surrogates and values above 0x10FFFF are not characters. Only one byte is skipped, so a
    // valid character after a broken lead byte is still decoded.
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
}

bool Font::PathAllowed(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Resolving dot-dot parts and symbolic links first makes the prefix test apply to the real
  // location. The trailing slash on each root stops a sibling folder with a longer name from
  // matching.
  const fs::path p = fs::weakly_canonical(path, ec);
  if (ec) return false;
  const std::string s = p.string();
  std::vector<std::string> roots = {"/usr/share/fonts/"};
  const fs::path assets = fs::weakly_canonical(AssetPath("fonts"), ec);
  if (!ec) roots.push_back(assets.string() + "/");
  return std::any_of(roots.begin(), roots.end(), [&](const std::string& r) { return s.rfind(r, 0) == 0; });
}

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
  if (!PathAllowed(path)) {
    Log::Error("Font: refused " + path + "; only system fonts (/usr/share/fonts) and assets/fonts may be loaded");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    Log::Error("Font: cannot open " + path + "; install fonts-wqy-microhei or fonts-dejavu-core");
    return nullptr;
  }
  // The stream was opened at its end, so the position is the file size. A failed tellg gives -1,
  // which becomes a huge value and is rejected by the limit below.
  const auto size = static_cast<std::size_t>(in.tellg());
  constexpr std::size_t kMaxFontBytes = 64u << 20;
  if (size < 12 || size > kMaxFontBytes) {
    Log::Error("Font: " + path + " has an unexpected size (" + std::to_string(size) + " bytes)");
    return nullptr;
  }
  // The constructor is private, so make_shared cannot be used.
  std::shared_ptr<Font> f(new Font());
  f->path_ = path;
  f->data_.resize(size);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(f->data_.data()), static_cast<std::streamsize>(size));
  // A negative face index means the first face; an index the file lacks gives a negative offset,
  // rejected below.
  const int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), std::max(0, faceIndex));
  f->impl_ = std::make_unique<Impl>();
  if (offset < 0 || !stbtt_InitFont(&f->impl_->info, f->data_.data(), offset)) {
    Log::Error("Font: " + path + " is not a font stb_truetype can read (face " + std::to_string(faceIndex) + ")");
    return nullptr;
  }
  // This scale makes ascent minus descent equal kBakeSize, so every stored metric is in pixels at
  // bake size and layout only multiplies by size / kBakeSize.
  f->scale_ = stbtt_ScaleForPixelHeight(&f->impl_->info, kBakeSize);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&f->impl_->info, &asc, &desc, &gap);
  f->ascent_ = static_cast<float>(asc) * f->scale_;
  f->descent_ = static_cast<float>(desc) * f->scale_;
  f->lineGap_ = static_cast<float>(gap) * f->scale_;
  f->atlas_ = std::make_shared<Texture>("FontAtlas", 1024, 512, TextureFormat::R8);
  // Layout scratch for a long caption, so the first one laid out mid-run does not grow it.
  f->layoutChars_.reserve(256);
  f->layoutStarts_.reserve(16);
  f->layoutWidths_.reserve(16);
  return f;
}

std::shared_ptr<Font> Font::Default() {
  static std::shared_ptr<Font> font;
  // Remembers the attempt as well as the result, so a failed search is neither repeated nor logged
  // on later calls.
  static bool tried = false;
  if (!tried) {
    tried = true;
    for (const char* p :
         {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
      if (!std::filesystem::exists(p)) continue;
      font = Load(p);
      if (font) break;
    }
    if (!font) Log::Error("Font: no usable font found; install fonts-wqy-microhei. Text will not be drawn");
  }
  return font;
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
Font::~Font() = default;

// Descent is negative below the baseline, so subtracting it adds height.
float Font::LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / kBakeSize; }

bool Font::HasGlyph(char32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

// Packs glyphs left to right on shelves as tall as their tallest glyph, with one pixel between
// neighbours. With a width of 1024, a 20 pixel glyph at x 1010 starts a new shelf. x and y are
// written only on success.
bool Font::Place(int w, int h, int& x, int& y) {
  const int W = atlas_->Width();
  if (w > W) return false;
  if (shelfX_ + w > W) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  while (shelfY_ + h > atlas_->Height()) {
    // Grow downwards: rows are appended, so every placed glyph keeps its pixel rectangle.
    if (atlas_->Height() >= 4096) return false;
    auto grown = std::make_shared<Texture>("FontAtlas", W, atlas_->Height() * 2, TextureFormat::R8);
    std::copy(atlas_->Pixels().begin(), atlas_->Pixels().end(), grown->Pixels().begin());
    atlas_ = grown;
    // Doubling the height halves every v coordinate: row 256 moves from 0.5 to 0.25 when 512 rows
    // become 1024.
    ++generation_;
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

// Characters without a bitmap, such as a space or one that found no room, are cached too, so they
// still advance the pen and are not baked again. The reference stays valid as the map grows, since
// unordered_map does not move its elements.
const Font::Glyph& Font::GetGlyph(char32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  int adv = 0, lsb = 0;
  const int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
  stbtt_GetGlyphHMetrics(&impl_->info, index, &adv, &lsb);
  g.advance = static_cast<float>(adv) * scale_;
  int w = 0, h = 0, xo = 0, yo = 0;
  // The edge value is 180 and each pixel of distance changes it by 180 / 5 = 36, so the field
  // reaches 0 exactly at the padding, 5 pixels outside the outline.
  unsigned char* sdf =
      stbtt_GetGlyphSDF(&impl_->info, scale_, index, kPadding, 180, 180.f / kPadding, &w, &h, &xo, &yo);
  if (sdf && w > 0 && h > 0) {
    int x = 0, y = 0;
    if (Place(w, h, x, y)) {
      auto& px = atlas_->Pixels();
      const int W = atlas_->Width();
      for (int r = 0; r < h; ++r) std::copy(sdf + r * w, sdf + (r + 1) * w, px.begin() + (y + r) * W + x);
      atlas_->MarkChanged();
      g.x = x;
      g.y = y;
      g.w = w;
      g.h = h;
      g.xoff = static_cast<float>(xo);
      g.yoff = static_cast<float>(-yo);  // stb's y grows down
      g.hasBitmap = true;
    } else if (!warnedFull_) {
      warnedFull_ = true;
      Log::Warning("Font: glyph atlas of " + path_ + " is full (4096 rows); further new characters are not drawn");
    }
  }
  if (sdf) stbtt_FreeSDF(sdf, nullptr);
  return glyphs_.emplace(cp, g).first->second;
}

TextLayout Font::Layout(std::u32string_view text, float size, TextAlign align, float maxWidth, float lineSpacing) {
  TextLayout out;
  LayoutInto(text, size, align, maxWidth, lineSpacing, out);
  return out;
}

// Works in two passes: the first fills the line buffers and bakes glyphs, the second places quads.
// Empty text still counts as one line with its full height.
void Font::LayoutInto(std::u32string_view text, float size, TextAlign align, float maxWidth, float lineSpacing,
                      TextLayout& out) {
  out.quads.clear();
  out.size = glm::vec2(0.f);
  const float k = size / kBakeSize;
  const float lineH = LineHeight(size) * lineSpacing;
  auto isCjk = [](char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
  };

  // Break into lines first so alignment knows each line's width. The lines sit end to end in one
  // buffer kept between calls, so laying out text every frame allocates nothing.
  std::u32string& chars = layoutChars_;
  std::vector<std::size_t>& starts = layoutStarts_;
  std::vector<float>& widths = layoutWidths_;
  chars.clear();
  starts.assign(1, 0);
  widths.assign(1, 0.f);
  auto advance = [&](char32_t c) { return GetGlyph(c).advance * k; };
  // Where the current line may be cut (end of kept text, start of carried text), from its start.
  std::size_t cutAt = std::u32string::npos, resumeAt = 0;
  for (char32_t c : text) {
    if (c == U'\n') {
      starts.push_back(chars.size());
      widths.push_back(0.f);
      cutAt = std::u32string::npos;
      continue;
    }
    if (c == U'\r') continue;
    const float a = advance(c);
    const std::size_t ls = starts.back();
    // The last condition keeps at least one character on a line, even one wider than maxWidth.
    if (maxWidth > 0.f && widths.back() + a > maxWidth && chars.size() > ls) {
      std::size_t next = chars.size();  // where the carried text begins
      // Moves the unfinished word down and drops the space before it. With advances of 10 and
      // maxWidth 40, "ab cd" overflows at d: the space is erased, "ab" keeps width 20, and "c"
      // starts the next line with width 10. A space or CJK character needs no cut, as the line can
      // end right before it.
      if (c != U' ' && !isCjk(c) && cutAt != std::u32string::npos) {
        chars.erase(ls + cutAt, resumeAt - cutAt);
        next = ls + cutAt;
      }
      float w = 0.f;
      for (std::size_t i = ls; i < next; ++i) w += advance(chars[i]);
      widths.back() = w;
      float cw = 0.f;
      for (std::size_t i = next; i < chars.size(); ++i) cw += advance(chars[i]);
      starts.push_back(next);
      widths.push_back(cw);
      // The carried text follows the latest break point, so it holds no other place to cut.
      cutAt = std::u32string::npos;
      if (c == U' ') continue;
    }
    const std::size_t len = chars.size() - starts.back();
    if (c == U' ') {
      cutAt = len;
      resumeAt = len + 1;
    }
    chars.push_back(c);
    widths.back() += a;
    // A line may break after a CJK character without dropping anything, so both positions are
    // equal.
    if (isCjk(c)) cutAt = resumeAt = len + 1;
  }
  out.lines = static_cast<int>(starts.size());
  for (float w : widths) out.size.x = std::max(out.size.x, w);
  out.size.y = lineH * static_cast<float>(starts.size());
  // Every glyph was baked by the pass above, so the atlas no longer changes size here.
  const float invW = 1.f / static_cast<float>(atlas_->Width());
  for (std::size_t li = 0; li < starts.size(); ++li) {
    float pen = align == TextAlign::Left     ? 0.f
                : align == TextAlign::Center ? (out.size.x - widths[li]) * 0.5f
                                             : out.size.x - widths[li];
    const float baseline = -ascent_ * k - lineH * static_cast<float>(li);
    // Reset for each line, so no kerning is applied across a line break.
    char32_t prev = 0;
    const std::size_t lineEnd = li + 1 < starts.size() ? starts[li + 1] : chars.size();
    for (std::size_t ci = starts[li]; ci < lineEnd; ++ci) {
      const char32_t c = chars[ci];
      if (prev)
        pen += static_cast<float>(
                   stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(prev), static_cast<int>(c))) *
               scale_ * k;
      const Glyph& g = GetGlyph(c);
      if (g.hasBitmap) {
        const float invH = 1.f / static_cast<float>(atlas_->Height());
        GlyphQuad q;
        // yoff is the glyph's top edge above the baseline; subtracting the height gives the
        // bottom.
        q.p0 = {pen + g.xoff * k, baseline + (g.yoff - static_cast<float>(g.h)) * k};
        q.p1 = {pen + (g.xoff + static_cast<float>(g.w)) * k, baseline + g.yoff * k};
        // Atlas rows run top-down as uploaded; v of the top edge is the smaller one.
        q.uv0 = {static_cast<float>(g.x) * invW, static_cast<float>(g.y + g.h) * invH};
        q.uv1 = {static_cast<float>(g.x + g.w) * invW, static_cast<float>(g.y) * invH};
        out.quads.push_back(q);
      }
      pen += g.advance * k;
      prev = c;
    }
  }
}

}  // namespace engine
