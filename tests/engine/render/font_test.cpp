/*
 * Covers the path from text to glyph quads: which font files may be opened, UTF-8 decoding, line
 * breaking, and the glyph atlas that grows as new characters are laid out. Expected widths are
 * derived from a measured word or the font size, which keeps the tests free of exact font metrics.
 * The tests need the fonts installed under the system font folder.
 */
#include "engine/render/font.h"

#include <gtest/gtest.h>

#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class FontTest : public testing_support::EngineTest {};

TEST_F(FontTest, OnlyInstalledFontsAreOpened) {
  EXPECT_EQ(Font::Load("/etc/passwd"), nullptr);
  EXPECT_TRUE(Logged(LogType::Error, "Font: refused /etc/passwd"));
  // The path begins with the permitted folder, but its three parent steps lead back to the root,
  // so a plain prefix comparison would accept it.
  EXPECT_EQ(Font::Load("/usr/share/fonts/../../../etc/passwd"), nullptr) << "no escaping the folder";
  EXPECT_FALSE(Font::PathAllowed("/tmp/evil.ttf"));
  EXPECT_TRUE(Font::PathAllowed("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
  ASSERT_NE(Font::Default(), nullptr);
  EXPECT_TRUE(Font::Default()->HasGlyph(U'界'));
}

TEST_F(FontTest, DecodesUtf8AndReplacesBrokenSequences) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  // Broken input yields one U+FFFD for each byte that cannot be used, so two leftover bytes of a
  // three-byte sequence give two replacements and an encoded surrogate gives three.
  const Case kCases[] = {
      {"Aé界😀", U"Aé界😀"},
      {"a\xC3", U"a\uFFFD"},                    // truncated
      {"\xE4\xBD", U"\uFFFD\uFFFD"},            // truncated three-byte
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xFF", U"\uFFFD"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(DecodeUtf8(c.in), c.out);
  }
}

TEST_F(FontTest, WrapsAtSpacesAndBetweenChineseCharacters) {
  FontPtr f = Font::Default();
  ASSERT_NE(f, nullptr);
  const float oneWord = f->Layout(U"power", 32.f).size.x;
  // The limit holds one word but not two, so three words must take three lines.
  const TextLayout words = f->Layout(U"power power power", 32.f, TextAlign::Left, oneWord * 1.5f);
  EXPECT_EQ(words.lines, 3);
  EXPECT_LE(words.size.x, oneWord * 1.5f);
  const TextLayout cjk = f->Layout(U"一二三四五六七八", 32.f, TextAlign::Left, 32.f * 3.5f);
  EXPECT_GE(cjk.lines, 2);
  // Wrapping must neither lose nor repeat a character: eight go in and eight quads come out.
  EXPECT_EQ(cjk.quads.size(), 8u);
  // The final newline opens a third, empty line.
  EXPECT_EQ(f->Layout(U"a\nb\n", 32.f).lines, 3);
}

// One layout reused for text after text (what the interface does every frame) must come out as
// a fresh layout of each: the font's scratch and the reused quads keep nothing of the last text.
TEST_F(FontTest, ReusedLayoutMatchesAFreshOne) {
  FontPtr f = Font::Default();
  ASSERT_NE(f, nullptr);
  const float oneWord = f->Layout(U"power", 32.f).size.x;
  // The order matters: short and empty texts follow longer ones, so quads or line counts left over
  // from the previous case would show up.
  const struct {
    std::u32string text;
    float maxWidth;
    TextAlign align;
  } kCases[] = {
      {U"power power power", oneWord * 1.5f, TextAlign::Left},
      {U"a", 0.f, TextAlign::Right},
      {U"一二三四五六七八", 32.f * 3.5f, TextAlign::Center},
      {U"two words\r\nand more words here", oneWord * 2.2f, TextAlign::Center},
      {U"longwordlongwordlongword short", oneWord, TextAlign::Left},
      {U"", 0.f, TextAlign::Left},
      {U"trailing space ", oneWord * 1.1f, TextAlign::Right},
  };
  TextLayout reused;
  for (const auto& c : kCases) {
    f->LayoutInto(c.text, 32.f, c.align, c.maxWidth, 1.2f, reused);
    const TextLayout fresh = f->Layout(c.text, 32.f, c.align, c.maxWidth, 1.2f);
    EXPECT_EQ(reused.lines, fresh.lines);
    EXPECT_EQ(reused.size, fresh.size);
    // Fatal on mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(reused.quads.size(), fresh.quads.size());
    for (std::size_t i = 0; i < fresh.quads.size(); ++i) {
      EXPECT_EQ(reused.quads[i].p0, fresh.quads[i].p0);
      EXPECT_EQ(reused.quads[i].uv1, fresh.quads[i].uv1);
    }
  }
}

TEST_F(FontTest, AtlasGrowthKeepsOldGlyphsAndRefreshesTextMeshes) {
  FontPtr f = Font::Load("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
  ASSERT_NE(f, nullptr);
  auto* text = GameObject::Create("Board")->AddComponent<TextMesh>();
  text->font = f;
  text->SetText("X1.5");
  // Copied by value before the atlas grows, since the mesh is rebuilt later.
  const glm::vec2 uvBefore = text->GetMesh().vertices[0].uv;
  const int heightBefore = f->Atlas()->Height();
  std::u32string many;
  // Six hundred consecutive Chinese characters, so each one needs its own place in the atlas.
  for (char32_t c = 0x4E00; c < 0x4E00 + 600; ++c) many.push_back(c);
  f->Layout(many, 32.f);
  ASSERT_GT(f->Atlas()->Height(), heightBefore) << "600 glyphs do not fit the first atlas";
  // Same pixels, a taller atlas: v shrinks by the growth factor, u stays.
  const glm::vec2 uvAfter = text->GetMesh().vertices[0].uv;
  EXPECT_FLOAT_EQ(uvAfter.x, uvBefore.x);
  EXPECT_NEAR(uvAfter.y, uvBefore.y * static_cast<float>(heightBefore) / static_cast<float>(f->Atlas()->Height()),
              1e-5f);
}

}  // namespace
}  // namespace engine
