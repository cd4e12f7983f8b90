#include <gtest/gtest.h>

#include <variant>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using TextTest = testing::UiTest;

TEST_F(TextTest, ChineseStringsLayOutOneGlyphPerCharacter) {
  // "Gems x3, keep going!" with a full-width comma: 9 characters, 27 bytes.
  const std::string s = "\xE5\xAE\x9D\xE7\x9F\xB3\xE4\xB8\x89\xE9\xA2\x97\xEF\xBC\x8C\xE7\xBB\xA7\xE7\xBB\xAD\xE5\x8A\xA0\xE6\xB2\xB9";
  ASSERT_EQ(DecodeUtf8(s).size(), 9u);
  TextSettings wide;
  wide.fontSize = 40.f;
  const TextLayout one = LayoutText(s, {1000, 200}, wide);
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_EQ(one.glyphCount, 9);
  EXPECT_FLOAT_EQ(one.lines[0].width, 9 * 40.f) << "each character a full em in the estimate";
  // No spaces, yet it wraps between characters, keeping every glyph and every byte.
  const TextLayout narrow = LayoutText(s, {130, 400}, wide);
  ASSERT_EQ(narrow.lines.size(), 3u);
  std::string joined;
  for (auto& l : narrow.lines) {
    EXPECT_EQ(l.glyphs, 3);
    joined += l.text;
  }
  EXPECT_EQ(joined, s);
  EXPECT_EQ(narrow.glyphCount, 9);
}

// Warming asks the installed metrics for each code point, a malformed byte as U+FFFD; on the
// estimate there is nothing to ask.
TEST_F(TextTest, WarmAsksTheInstalledMetricsForEveryCodePoint) {
  TextMetrics::Warm("no metrics installed");
  std::vector<char32_t> asked;
  TextMetrics::Install(
      [&asked](char32_t c, float size) {
        asked.push_back(c);
        return size;
      },
      [](float size) { return size; });
  TextMetrics::Warm("a\xFF\xE4\xB8\xAD");
  TextMetrics::Reset();
  EXPECT_EQ(asked, (std::vector<char32_t>{U'a', U'\uFFFD', U'\u4E2D'}));
}

TEST_F(TextTest, WrapsAtSpacesAndBreaksOnNewlines) {
  TextSettings st;
  st.fontSize = 10.f;  // letters 5.5 wide, spaces 3
  const struct {
    const char* text;
    float width;
    bool wrap;
    std::vector<std::string> lines;
  } kCases[] = {
      {"aaaa bbbb cccc", 50.f, true, {"aaaa bbbb", "cccc"}},
      {"aaaa bbbb cccc", 30.f, true, {"aaaa", "bbbb", "cccc"}},
      {"aaaaaaaaaa", 30.f, true, {"aaaaa", "aaaaa"}},  // a word wider than the box breaks inside
      {"aaaa bbbb cccc", 30.f, false, {"aaaa bbbb cccc"}},
      {"one\ntwo", 500.f, true, {"one", "two"}},
      {"one\\ntwo", 500.f, true, {"one", "two"}},
      {"end\n", 500.f, true, {"end", ""}},
      {"", 500.f, true, {""}},
  };
  for (auto& c : kCases) {
    SCOPED_TRACE(c.text);
    st.wrap = c.wrap;
    const TextLayout l = LayoutText(c.text, {c.width, 1000}, st);
    std::vector<std::string> got;
    for (auto& line : l.lines) got.push_back(line.text);
    EXPECT_EQ(got, c.lines);
  }
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
  TextSettings st;
  st.wrap = false;
  st.bestFit = true;
  st.minSize = 10.f;
  st.maxSize = 80.f;
  // 10 letters at 0.55 em: fits 300 wide up to size 54, and 60 tall (1.2 em a line) up to 50.
  EXPECT_FLOAT_EQ(LayoutText("aaaaaaaaaa", {300, 1000}, st).fontSize, 54.f);
  EXPECT_FLOAT_EQ(LayoutText("aaaaaaaaaa", {300, 60}, st).fontSize, 50.f);
  EXPECT_FLOAT_EQ(LayoutText("aaaaaaaaaa", {5, 5}, st).fontSize, 10.f) << "never below the minimum";
}

TEST_F(TextTest, MalformedUtf8BecomesReplacementCharacters) {
  const struct {
    std::string bytes;
    std::u32string want;
  } kCases[] = {
      {"a\xFF" "b", U"a\uFFFDb"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},             // overlong slash
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},   // a lone surrogate
      {"\xE4\xB8", U"\uFFFD\uFFFD"},             // cut short
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
  };
  for (auto& c : kCases) {
    const auto got = DecodeUtf8(c.bytes);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), c.want);
  }
}

TEST_F(TextTest, DrawnRunCarriesLinesSizeAndAlignmentOnScreen) {
  Input::SetScreenSize({540, 960});  // half scale
  auto* rt = Element("Caption", canvasObj, Anchor::MiddleCenter, {0, 0}, {600, 200});
  Text* t = rt->gameObject()->AddComponent<Text>();
  t->SetText("LEVEL 12\nGO");
  t->SetFontSize(50.f);
  t->SetAlignment(Anchor::MiddleCenter);
  t->SetColor({1, 1, 0, 1});
  UiDrawList list;
  Ui::BuildDrawList(list);
  ASSERT_EQ(list.items.size(), 1u);
  const auto& run = std::get<UiTextRun>(list.items[0]);
  EXPECT_FLOAT_EQ(run.fontSize, 25.f);
  ASSERT_EQ(run.lines.size(), 2u);
  for (auto& line : run.lines) {
    SCOPED_TRACE(line.text);
    EXPECT_NEAR(line.origin.x + line.width * 0.5f, 270.f, 0.01f) << "centred";
  }
  EXPECT_GT(run.lines[0].origin.y, run.lines[1].origin.y);
  EXPECT_NEAR(run.rect.size.x, 300.f, 0.01f);

  // The renderer's real metrics replace the estimate.
  TextMetrics::Install([](char32_t, float size) { return size; }, [](float size) { return size; });
  EXPECT_FLOAT_EQ(t->Layout().lines[1].width, 100.f);
  TextMetrics::Reset();
}


// A list built again each frame hands its text runs back to the same texts; nothing of a run's
// last contents may show through when the texts change between builds.
TEST_F(TextTest, RebuiltListMatchesAFreshOneAsTextsChange) {
  auto* a = Element("A", canvasObj, Anchor::MiddleCenter, {0, 200}, {600, 200})->gameObject()->AddComponent<Text>();
  auto* b = Element("B", canvasObj, Anchor::MiddleCenter, {0, -200}, {600, 200})->gameObject()->AddComponent<Text>();
  const struct {
    const char* a;
    const char* b;
  } kFrames[] = {
      {"THREE\nLINES\nHERE", "one"},
      {"one", "a much longer single line of text"},
      {"", "TWO\nLINES"},  // an empty text draws nothing: B takes the run A had
      {"关卡 12", "x"},
  };
  UiDrawList reused;
  for (const auto& f : kFrames) {
    SCOPED_TRACE(std::string(f.a) + " / " + f.b);
    a->SetText(f.a);
    b->SetText(f.b);
    reused.Clear();
    Ui::BuildDrawList(reused);
    UiDrawList fresh;
    Ui::BuildDrawList(fresh);
    ASSERT_EQ(reused.items.size(), fresh.items.size());
    for (std::size_t i = 0; i < fresh.items.size(); ++i) {
      const auto& got = std::get<UiTextRun>(reused.items[i]);
      const auto& want = std::get<UiTextRun>(fresh.items[i]);
      EXPECT_EQ(got.text, want.text);
      ASSERT_EQ(got.lines.size(), want.lines.size());
      for (std::size_t l = 0; l < want.lines.size(); ++l) {
        EXPECT_EQ(got.lines[l].text, want.lines[l].text);
        EXPECT_EQ(got.lines[l].origin, want.lines[l].origin);
        EXPECT_EQ(got.lines[l].width, want.lines[l].width);
        EXPECT_EQ(got.lines[l].glyphs, want.lines[l].glyphs);
      }
    }
  }
}

}  // namespace
}  // namespace engine::ui
