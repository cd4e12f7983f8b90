#pragma once
// A UTF-8 string laid out in the element's rect: alignment, word wrap, forced breaks and best
// fit. Glyph sizes come from TextMetrics: an estimate headless, real font metrics once the
// renderer installs them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine::ui {

class TextMetrics {
 public:
  // Horizontal advance of one code point at a font size, in the same units as the size.
  using Advance = std::function<float(char32_t codepoint, float fontSize)>;
  // Distance between baselines at a font size.
  using LineHeight = std::function<float(float fontSize)>;
  // ascent: baseline below the top of a line's glyphs; empty keeps the estimate.
  static void Install(Advance advance, LineHeight lineHeight, LineHeight ascent = {});
  static void Reset();  // back to the estimate
  static float AdvanceOf(char32_t c, float fontSize);
  static float LineHeightOf(float fontSize);
  static float AscentOf(float fontSize);
  // Asks once for the advance of every code point of a UTF-8 text, so a font that bakes glyphs
  // on first use has them before a frame of play needs them; nothing to do on the estimate.
  static void Warm(std::string_view text);
  // Bumps at every Install or Reset, so cached layouts know to redo themselves.
  static unsigned Version();
  // Wide (East Asian) and emoji code points take a full em in the estimate.
  static bool IsWide(char32_t c);
};

// Code points of a UTF-8 string; each malformed byte becomes U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view s);
void AppendUtf8(std::string& out, char32_t c);

struct TextLine {
  std::string text;
  float width = 0.f;
  int glyphs = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  float fontSize = 0.f;  // the size used, after best fit
  float lineHeight = 0.f;
  glm::vec2 size{0.f};  // widest line, total height
  int glyphCount = 0;   // code points shown (line breaks and trimmed spaces excluded)
};

struct TextSettings {
  float fontSize = 40.f;
  bool wrap = true;
  bool bestFit = false;
  float minSize = 10.f;
  float maxSize = 40.f;
  float lineSpacing = 1.f;
};

// Lays text out in a box of the given width and height (canvas units).
TextLayout LayoutText(std::string_view text, glm::vec2 box, const TextSettings& settings);
// The same into `out`, whose lines and their strings are reused: a caption that changes every
// frame is laid out again without allocating once its storage has grown.
void LayoutText(std::string_view text, glm::vec2 box, const TextSettings& settings, TextLayout& out);

class Text : public Graphic {
 public:
  Text() { SetRaycastTarget(false); }  // labels let touches through to their button

  // What the game wrote: game logic compares against this, whatever the player reads.
  const std::string& String() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  // What the player reads: the written text passed through the installed translator.
  const std::string& Shown() const;

  // The game shows every label in the player's language through one translator, which turns a
  // written text into the shown one (or returns it unchanged). Called again only when the text or
  // the translations change, so it may be slow-ish; it must not touch the scene.
  using Translator = std::function<std::string(const std::string& written)>;
  static void SetTranslator(Translator translator);  // empty: texts show as written
  static void TranslationsChanged();                  // the language changed: every label asks again
  float FontSize() const { return settings_.fontSize; }
  void SetFontSize(float s) { settings_.fontSize = s > 0.f ? s : 1.f; }
  Anchor Alignment() const { return alignment_; }
  void SetAlignment(Anchor a) { alignment_ = a; }
  bool Wrap() const { return settings_.wrap; }
  void SetWrap(bool on) { settings_.wrap = on; }
  bool BestFit() const { return settings_.bestFit; }
  // Picks the largest size from min to max at which the text fits the rect.
  void SetBestFit(bool on, float minSize = 10.f, float maxSize = 40.f);
  float LineSpacing() const { return settings_.lineSpacing; }
  void SetLineSpacing(float s) { settings_.lineSpacing = s; }
  glm::vec4 OutlineColor() const { return outlineColor_; }
  float OutlineWidth() const { return outlineWidth_; }
  void SetOutline(glm::vec4 color, float width) { outlineColor_ = color, outlineWidth_ = width; }
  const TextSettings& Settings() const { return settings_; }

  // Layout in the element's current rect.
  TextLayout Layout() const;
  const TextLayout& LayoutIn(glm::vec2 box) const;

  void Emit(UiDrawList& out, const RectGeometry& geometry) const override;

 private:
  std::string text_;
  mutable std::string shown_;
  mutable std::string shownFor_;
  mutable unsigned shownVersion_ = 0;  // 0: never translated
  TextSettings settings_;
  Anchor alignment_ = Anchor::UpperLeft;
  glm::vec4 outlineColor_{0.f};
  float outlineWidth_ = 0.f;
  struct Cache {
    bool valid = false;
    glm::vec2 box{0.f};
    std::string text;
    TextSettings settings;
    unsigned metrics = 0;
    TextLayout layout;
  };
  mutable Cache cache_;
};

}  // namespace engine::ui
