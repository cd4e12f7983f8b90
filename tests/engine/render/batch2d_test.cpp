/*
 * Checks the geometry and draw runs that the 2D batch builds on the CPU. Each test issues draw
 * calls, then reads back vertices, indices, runs and counters. The batch is one shared instance,
 * so the fixture clears it after the base set-up and again before the base tear-down, and tests
 * clear it between cases. Coordinates have y growing upwards, which is why top-aligned content is
 * expected near the high end of its rectangle.
 */
#include "engine/render/batch2d.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class Batch2DTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    b.Clear();
  }
  void TearDown() override {
    b.Clear();
    EngineTest::TearDown();
  }
  // Takes the extremes of the vertex positions from index from onwards. Gaps inside the shape do
  // not show, and with no vertices the starting extremes remain, giving a negative width and
  // height.
  Rect BoundsOfVertices(std::size_t from = 0) const {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (std::size_t i = from; i < b.Vertices().size(); ++i) {
      lo = glm::min(lo, b.Vertices()[i].position);
      hi = glm::max(hi, b.Vertices()[i].position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  Batch2D& b = Batch2D::Instance();
  TexturePtr atlas = std::make_shared<Texture>("Atlas", 64, 64);
  TexturePtr other = std::make_shared<Texture>("Other", 8, 8);
};

TEST_F(Batch2DTest, NineSliceKeepsCornersAndShrinksThemWhenTooSmall) {
  // The sprite is 32 px square with 8 px borders and covers uv 0 to 0.5, so one border spans 0.5 *
  // 8 / 32 = 0.125 in u.
  const Sprite panel{atlas, {0.f, 0.f, 0.5f, 0.5f}, {8, 8, 8, 8}, {32, 32}};
  b.DrawSliced(panel, {100, 100, 200, 80});
  // Three columns by three rows, each quad being two triangles of three indices.
  ASSERT_EQ(b.Indices().size(), 9u * 6u);
  // The bottom-left quad is exactly the 8 px corner, with the corner's uv (v0 is the top edge).
  const Vertex2D& v0 = b.Vertices()[0];
  const Vertex2D& v2 = b.Vertices()[2];
  EXPECT_EQ(v0.position, glm::vec2(100, 100));
  EXPECT_EQ(v2.position, glm::vec2(108, 108));
  EXPECT_FLOAT_EQ(v0.uv.y, 0.5f);
  EXPECT_FLOAT_EQ(v2.uv.x, 0.5f * 8.f / 32.f);

  b.Clear();
  b.DrawSliced(panel, {0, 0, 10, 40});  // narrower than both side borders
  // Left and right borders need 8 + 8 = 16 px but only 10 are available, so each is scaled to 8 *
  // 10 / 16 = 5.
  EXPECT_FLOAT_EQ(b.Vertices()[2].position.x, 5.f);
}

TEST_F(Batch2DTest, FillsCoverTheRightPart) {
  const Sprite bar{atlas, {0, 0, 1, 1}, {}, {64, 64}};
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    Rect covered;
  };
  // Origin picks the side the fill grows from. A quarter of the 100 px width is 25, so origin 0
  // covers x 0 to 25 and origin 1 covers 75 to 100; half of the 10 px height is 5.
  const Case kCases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {0, 0, 25, 10}},
      {FillMethod::Horizontal, 1, 0.25f, {75, 0, 25, 10}},
      {FillMethod::Vertical, 0, 0.5f, {0, 0, 100, 5}},
      {FillMethod::Vertical, 1, 0.5f, {0, 5, 100, 5}},
      // Radial from the top, clockwise, a quarter: the top-right quadrant.
      {FillMethod::Radial360, 2, 0.25f, {50, 5, 50, 5}},
      {FillMethod::Radial360, 2, 1.f, {0, 0, 100, 10}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount);
    b.Clear();
    b.DrawFilled(bar, {0, 0, 100, 10}, Color(1.f), c.method, c.amount, c.origin, true);
    // Comparing bounds leaves the number and layout of triangles open, which matters for the
    // radial fill.
    const Rect r = BoundsOfVertices();
    EXPECT_NEAR(r.x, c.covered.x, 1e-3f);
    EXPECT_NEAR(r.y, c.covered.y, 1e-3f);
    EXPECT_NEAR(r.w, c.covered.w, 1e-3f);
    EXPECT_NEAR(r.h, c.covered.h, 1e-3f);
  }
  b.Clear();
  // An amount of zero must emit no indices at all, not a degenerate quad.
  b.DrawFilled(bar, {0, 0, 100, 10}, Color(1.f), FillMethod::Horizontal, 0.f);
  EXPECT_TRUE(b.Indices().empty());
}

TEST_F(Batch2DTest, RunsBreakOnTextureAndClipOnly) {
  const Sprite a{atlas, {0, 0, 1, 1}}, o{other, {0, 0, 1, 1}};
  b.DrawSprite(a, {0, 0, 10, 10});
  b.DrawRect({0, 0, 5, 5}, Color(1.f));  // solid colour joins any run
  b.DrawSprite(a, {20, 0, 10, 10});
  b.DrawText("Level 3", {0, 100, 200, 40}, {});  // glyph atlas joins too
  EXPECT_EQ(b.DrawCallCount(), 1);
  b.DrawSprite(o, {0, 0, 10, 10});
  EXPECT_EQ(b.DrawCallCount(), 2);
  b.PushClip({0, 0, 50, 50});
  b.DrawSprite(o, {0, 0, 10, 10});
  b.PushClip({25, 25, 100, 100});
  // Still 3 after the second PushClip: the first clip opened a run with its sprite, while a pushed
  // clip with nothing drawn under it adds none.
  EXPECT_EQ(b.DrawCallCount(), 3);
  b.DrawSprite(o, {0, 0, 10, 10});
  // The outer clip spans 0 to 50 and the inner one 25 to 125 on both axes, so the overlap runs
  // from 25 to 50.
  EXPECT_EQ(b.Draws().back().clip, (Rect{25, 25, 25, 25})) << "nested clips intersect";
  b.PopClip();
  b.PopClip();
  // Two pushes and three pops: the last one finds the stack empty and must warn instead of
  // failing.
  b.PopClip();
  EXPECT_TRUE(Logged(LogType::Warning, "PopClip without PushClip"));
  // Five sprites, one rectangle and one text; a text counts as one element however many glyphs it
  // has.
  EXPECT_EQ(b.ElementCount(), 7);
}

TEST_F(Batch2DTest, TextAlignsInsideItsRectAndDrawsChinese) {
  TextStyle st;
  st.size = 40;
  st.align = TextAlign::Right;
  st.verticalAlign = TextVerticalAlign::Top;
  const glm::vec2 size = b.DrawText("关卡 12", {0, 0, 400, 100}, st);
  ASSERT_FALSE(b.Vertices().empty());
  EXPECT_EQ(b.Vertices().size(), 4u * 4u) << "four visible glyphs; the space has no quad";
  const Rect r = BoundsOfVertices();
  EXPECT_NEAR(r.x + r.w, 400.f, 8.f);  // glyph quads carry the distance-field padding
  // Top alignment puts the glyphs against y = 100, so the upper edge must lie above 88.
  EXPECT_GT(r.y + r.h, 100.f - 12.f);
  EXPECT_GT(size.x, 100.f);
  // Measuring must agree exactly with drawing, since callers may place things by the measured
  // size.
  const glm::vec2 measured = b.MeasureText("关卡 12", st);
  EXPECT_EQ(measured, size);
  for (const Vertex2D& v : b.Vertices()) EXPECT_EQ(v.mode, 1.f);
}

TEST_F(Batch2DTest, UnbalancedClipsAreDroppedAtFrameEnd) {
  b.PushClip({0, 0, 10, 10});
  // Clear also ends the clip scope: it reports the leftover rectangle and drops it, so the next
  // sprite is drawn unclipped.
  b.Clear();
  EXPECT_TRUE(Logged(LogType::Warning, "clip rectangle(s) left pushed"));
  b.DrawSprite({}, {0, 0, 1, 1});
  EXPECT_FALSE(b.Draws().back().clipped);
}

}  // namespace
}  // namespace engine
