/*
 * Turns UTF-8 text into measured, wrapped lines and hands them to the draw list as screen-space
 * runs. LayoutText decodes the bytes into paragraphs of code points, LayoutAt wraps those at one
 * font size, and best fit repeats that step at smaller sizes. Widths come from the metric
 * functions shared by the whole process, while a Text keeps its own translated string and last
 * layout. Both caches are checked against version counters, so no label has to be visited when
 * fonts or language change. Layout works in static buffers without locking and must stay on one
 * thread.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/scene/game_object.h"

namespace engine::ui {
namespace {

struct Metrics {
  TextMetrics::Advance advance;
  TextMetrics::LineHeight lineHeight;
  TextMetrics::LineHeight ascent;
  unsigned version = 0;
};
Metrics& Installed() {
  static Metrics m;
  return m;
}

constexpr char32_t kReplacement = 0xFFFD;

char32_t DecodeUtf8At(std::string_view s, std::size_t& i);

}  // namespace

bool TextMetrics::IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

void TextMetrics::Install(Advance advance, LineHeight lineHeight, LineHeight ascent) {
  // The assignment below replaces the whole struct, so the count is carried over by hand; if it
  // restarted, a stale layout could pass as current.
  const unsigned v = Installed().version + 1;
  Installed() = {std::move(advance), std::move(lineHeight), std::move(ascent), v};
}
void TextMetrics::Reset() { Install({}, {}, {}); }
unsigned TextMetrics::Version() { return Installed().version; }

// Without an installed function the estimate scales with size: at 40 a space is 12, a lowercase
// letter 22, a digit 24.8 and a wide character 40.
float TextMetrics::AdvanceOf(char32_t c, float size) {
  if (const auto& a = Installed().advance) return a(c, size);
  // A rounded bold face runs about this wide on average; digits and capitals a little more.
  if (c == U' ') return 0.3f * size;
  if (IsWide(c)) return size;
  if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z')) return 0.62f * size;
  return 0.55f * size;
}

float TextMetrics::AscentOf(float size) {
  if (const auto& a = Installed().ascent) return a(size);
  return 0.8f * size;
}

void TextMetrics::Warm(std::string_view text) {
  // The returned widths are dropped; the call matters only for what the installed function does on
  // first use of a character.
  const auto& advance = Installed().advance;
  if (!advance) return;
  for (std::size_t i = 0; i < text.size();) advance(DecodeUtf8At(text, i), 1.f);
}

float TextMetrics::LineHeightOf(float size) {
  if (const auto& l = Installed().lineHeight) return l(size);
  return 1.2f * size;
}

namespace {

// The code point starting at byte i, which moves past it; a malformed byte is U+FFFD, one byte.
char32_t DecodeUtf8At(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
  // impossible lead. 0xC3 0xA9 has length 2 and yields (3 << 6) | 0x29 = 0xE9.
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  // The length is tested against the end before the loop below reads on, so a sequence cut off by
  // the end of the text is never read past it.
  if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
    ++i;
    return kReplacement;
  }
  char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  bool ok = true;
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b >> 6) != 0x2) ok = false;
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are malformed too.
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Only one byte is skipped on failure, so a valid character right after a broken lead byte
  // survives. 0xC0 0x80 decodes to 0, below the two-byte minimum 0x80, and becomes two
  // replacements.
  if (!ok || c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(len);
  return c;
}

}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) out.push_back(DecodeUtf8At(s, i));
  return out;
}

// The inverse of DecodeUtf8At, without its checks: c must already be a valid code point, as
// decoded text guarantees.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

float WidthOf(std::span<const char32_t> cps, std::size_t from, std::size_t to, float size) {
  float w = 0.f;
  for (std::size_t i = from; i < to; ++i) w += TextMetrics::AdvanceOf(cps[i], size);
  return w;
}

// The lines of a layout being redone: earlier lines hand their strings back, so laying out a
// changed caption reuses the storage of the last one.
struct LineWriter {
  std::vector<TextLine>& lines;
  std::size_t used = 0;
  // The reference holds only until the next call, which may grow the vector. Only the string is
  // cleared, so the caller must set width and glyphs itself.
  TextLine& Next() {
    if (used == lines.size()) lines.emplace_back();
    TextLine& l = lines[used++];
    l.text.clear();
    return l;
  }
  // Drops what a longer earlier layout left behind; those lines would otherwise be measured and
  // drawn again.
  void Finish() { lines.resize(used); }
};

void EmitLine(LineWriter& lines, std::span<const char32_t> cps, float size) {
  std::size_t end = cps.size();
  while (end > 0 && cps[end - 1] == U' ') --end;  // trailing spaces take no room at a break
  TextLine& line = lines.Next();
  for (std::size_t i = 0; i < end; ++i) AppendUtf8(line.text, cps[i]);
  line.width = WidthOf(cps, 0, end, size);
  line.glyphs = static_cast<int>(end);
}

// Greedy wrap: break after spaces and around wide characters, inside a word only when a word
// alone is wider than the box.
void WrapParagraph(std::span<const char32_t> para, float width, float size, bool wrap, LineWriter& lines) {
  // Text is laid out on the main thread only; the line being built keeps its storage.
  static std::vector<char32_t> cur;
  cur.clear();
  float curW = 0.f;
  std::size_t breakAt = 0;  // the line may end before this index (0: nowhere yet)
  bool wrapped = false;
  // Cutting the front off the line shifts every index, so the last break is searched afresh in
  // what remains.
  const auto rescan = [&] {
    breakAt = 0;
    for (std::size_t i = 0; i < cur.size(); ++i)
      if (cur[i] == U' ' || TextMetrics::IsWide(cur[i])) breakAt = i + 1;
  };
  for (char32_t c : para) {
    if (wrap && wrapped && cur.empty() && c == U' ') continue;  // no leading space on a wrapped line
    const float adv = TextMetrics::AdvanceOf(c, size);
    // A wide character may start a new line, so the break is set before it here and after it once
    // it is appended.
    if (wrap && TextMetrics::IsWide(c)) breakAt = cur.size();
    // A space may hang past the edge: it is trimmed when the line ends.
    while (wrap && !cur.empty() && c != U' ' && curW + adv > width + 1e-3f) {
      // With no break available the whole line so far goes out, which splits a long word. The cut
      // is at least one character, so the loop ends, and a glyph wider than the box gets a line to
      // itself. In a box four glyphs wide with equal advances, "ab cd" overflows at d, cuts after
      // the space and leaves c to be joined by d.
      const std::size_t cut = (breakAt > 0 && breakAt <= cur.size()) ? breakAt : cur.size();
      EmitLine(lines, std::span<const char32_t>(cur.data(), cut), size);
      cur.erase(cur.begin(), cur.begin() + static_cast<std::ptrdiff_t>(cut));
      while (!cur.empty() && cur.front() == U' ') cur.erase(cur.begin());
      curW = WidthOf(cur, 0, cur.size(), size);
      rescan();
      // The rescan can't see c, which is not in the line yet, so the break before it is set again.
      if (TextMetrics::IsWide(c)) breakAt = cur.size();
      wrapped = true;
    }
    cur.push_back(c);
    curW += adv;
    if (c == U' ' || TextMetrics::IsWide(c)) breakAt = cur.size();
  }
  // Runs for an empty paragraph too, so a blank line keeps its height.
  EmitLine(lines, cur, size);
}

// Paragraphs as one run of code points and where each one ends.
struct Paragraphs {
  std::vector<char32_t> text;
  std::vector<std::size_t> ends;
};

void LayoutAt(const Paragraphs& paragraphs, glm::vec2 box, float size, const TextSettings& s, TextLayout& out) {
  out.fontSize = size;
  out.lineHeight = TextMetrics::LineHeightOf(size) * s.lineSpacing;
  out.size = glm::vec2(0.f);
  out.glyphCount = 0;
  LineWriter lines{out.lines};
  std::size_t from = 0;
  for (std::size_t end : paragraphs.ends) {
    WrapParagraph(std::span<const char32_t>(paragraphs.text.data() + from, end - from), box.x, size, s.wrap, lines);
    from = end;
  }
  lines.Finish();
  for (const auto& l : out.lines) {
    out.size.x = std::max(out.size.x, l.width);
    out.glyphCount += l.glyphs;
  }
  out.size.y = out.lineHeight * static_cast<float>(out.lines.size());
}

}  // namespace

TextLayout LayoutText(std::string_view text, glm::vec2 box, const TextSettings& s) {
  TextLayout out;
  LayoutText(text, box, s, out);
  return out;
}

void LayoutText(std::string_view text, glm::vec2 box, const TextSettings& s, TextLayout& out) {
  // Main thread only: the decoded text keeps its storage from one layout to the next.
  static Paragraphs paragraphs;
  paragraphs.text.clear();
  paragraphs.ends.clear();
  // "\n" breaks a line, and so does the two-character escape that table-authored strings carry.
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = DecodeUtf8At(text, i);
    if (c == U'\r') continue;
    // i is already past the backslash, so text[i] is the character after it. A backslash not
    // followed by n stays in the text as it is.
    if (c == U'\n' || (c == U'\\' && i < text.size() && text[i] == 'n')) {
      if (c == U'\\') ++i;
      paragraphs.ends.push_back(paragraphs.text.size());
      continue;
    }
    paragraphs.text.push_back(c);
  }
  // The last paragraph has no break to close it. Empty text therefore gives one empty line, and
  // "a\n" gives two lines.
  paragraphs.ends.push_back(paragraphs.text.size());
  if (!s.bestFit) {
    LayoutAt(paragraphs, box, s.fontSize, s, out);
    return;
  }
  // Swapped limits are put in order, and sizes below 1 are raised to 1.
  const float lo = std::max(1.f, std::min(s.minSize, s.maxSize));
  const float hi = std::max(lo, std::max(s.minSize, s.maxSize));
  // Whole sizes are tried downwards: limits 10 and 12.5 try 12, then 11. The lower limit is laid
  // out last and kept even if it overflows.
  for (float size = std::floor(hi); size > lo; size -= 1.f) {
    LayoutAt(paragraphs, box, size, s, out);
    if (out.size.y <= box.y + 1e-3f && out.size.x <= box.x + 1e-3f) return;
  }
  LayoutAt(paragraphs, box, lo, s, out);
}

namespace {
Text::Translator& InstalledTranslator() {
  static Text::Translator t;
  return t;
}
// Starts at 1 because a label's shownVersion_ starts at 0, so the first look-up translates even an
// empty text.
unsigned g_translationVersion = 1;
}  // namespace

void Text::SetTranslator(Translator translator) {
  // Changing the translator must also bump the version, or labels would keep showing the previous
  // one's answers.
  InstalledTranslator() = std::move(translator);
  TranslationsChanged();
}

void Text::TranslationsChanged() { ++g_translationVersion; }

const std::string& Text::Shown() const {
  const Translator& translate = InstalledTranslator();
  if (!translate) return text_;
  // SetText leaves the cached translation alone; comparing the source text here is what notices
  // the change.
  if (shownVersion_ != g_translationVersion || shownFor_ != text_) {
    shown_ = translate(text_);
    shownFor_ = text_;
    shownVersion_ = g_translationVersion;
  }
  return shown_;
}

void Text::SetBestFit(bool on, float minSize, float maxSize) {
  settings_.bestFit = on;
  settings_.minSize = minSize;
  settings_.maxSize = maxSize;
}

const TextLayout& Text::LayoutIn(glm::vec2 box) const {
  // Best fit lays the text out once per candidate size: worth keeping while nothing changes.
  const std::string& shown = Shown();
  // A new field in TextSettings that affects layout must be compared here, or changing it would
  // leave the old lines in place. The valid flag is needed because version 0 is a real metrics
  // version.
  const bool same = cache_.valid && cache_.box == box && cache_.text == shown && cache_.metrics == TextMetrics::Version() &&
                    cache_.settings.fontSize == settings_.fontSize && cache_.settings.wrap == settings_.wrap &&
                    cache_.settings.bestFit == settings_.bestFit && cache_.settings.minSize == settings_.minSize &&
                    cache_.settings.maxSize == settings_.maxSize && cache_.settings.lineSpacing == settings_.lineSpacing;
  if (!same) {
    LayoutText(shown, box, settings_, cache_.layout);
    cache_.box = box;
    cache_.text = shown;
    cache_.settings = settings_;
    cache_.metrics = TextMetrics::Version();
    cache_.valid = true;
  }
  return cache_.layout;
}

TextLayout Text::Layout() const {
  const auto* rt = gameObject()->GetComponent<RectTransform>();
  // Without a RectTransform the box is zero, so with wrapping on, the visible glyphs each land on
  // their own line.
  return LayoutIn(rt ? rt->Size() : glm::vec2(0.f));
}

void Text::Emit(UiDrawList& out, const RectGeometry& g) const {
  if (Shown().empty() || DrawColor().a <= 0.f) return;
  const TextLayout& layout = LayoutIn(g.rect.size);
  // The length of the mapped x axis gives the scale whatever the rotation; font size and outline
  // use it too, so it stands for both directions.
  const float scale = glm::length(glm::vec2(g.toScreen[0]));
  const glm::vec2 f = AnchorFactors(alignment_);
  const glm::vec2 lo = g.rect.min;
  // f.y shares out the spare height: at 0.5, text 40 high in a rect of 100 starts 30 below the top
  // edge. Text taller than the rect makes the spare height negative and spills out evenly at 0.5.
  const float top = g.rect.Max().y - (g.rect.size.y - layout.size.y) * (1.f - f.y);
  // Half of the line height beyond the font size goes above the glyphs. On the estimate at size 40
  // the line height is 48, so the baseline sits 32 + 4 = 36 below the line's top.
  const float ascent = TextMetrics::AscentOf(layout.fontSize) + (layout.lineHeight - layout.fontSize) * 0.5f;
  UiTextRun run = out.TakeTextRun();
  run.text = Shown();
  run.fontSize = layout.fontSize * scale;
  run.color = DrawColor();
  // The outline takes on the text's alpha, so both fade together.
  run.outlineColor = outlineColor_ * glm::vec4(1.f, 1.f, 1.f, DrawColor().a);
  run.outlineWidth = outlineWidth_ * scale;
  run.alignment = alignment_;
  run.rect = g.ScreenBounds();
  run.rotationDegrees = glm::degrees(std::atan2(g.toScreen[0][1], g.toScreen[0][0]));
  run.clipped = g.clipped;
  run.clip = g.clip;
  run.lines.resize(layout.lines.size());
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& l = layout.lines[i];
    const float x = lo.x + (g.rect.size.x - l.width) * f.x;
    const float y = top - static_cast<float>(i) * layout.lineHeight - ascent;
    UiTextLine& line = run.lines[i];
    line.text = l.text;  // into the recycled run's own storage
    // Lines are placed in the element's own space and mapped one by one, so they stay stacked
    // correctly when the element is rotated.
    line.origin = g.ToScreen({x, y});
    line.width = l.width * scale;
    line.glyphs = l.glyphs;
  }
  out.items.emplace_back(std::move(run));
}

}  // namespace engine::ui
