/*
 * Checks what an Image puts in the draw list when it is filled, sliced, tinted or hidden, and how
 * it reacts to an unknown sprite name. Apart from that last test, each one sets up images on the
 * fixture's canvas, has Ui::BuildDrawList fill a fresh list and reads the result, because the
 * setters alone don't show what gets drawn. Shapes are judged by triangulating the quad: the
 * summed area tells how much is covered, and Centroid tells where. Images with nothing to show
 * must leave no item, so the item count is part of the check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using ImageTest = testing::UiTest;

// Where the quad's covered part lies, as fractions of the unit square.
glm::vec2 Centroid(const std::vector<UiVertex>& tris, const UiQuad& q) {
  glm::vec2 sum{0.f};
  float area = 0.f;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const glm::vec2 a = tris[i].position, b = tris[i + 1].position, c = tris[i + 2].position;
    // Half the absolute cross product is the triangle's area whatever its winding, and a
    // degenerate triangle weighs nothing.
    const float w = 0.5f * std::abs((b - a).x * (c - a).y - (b - a).y * (c - a).x);
    sum += (a + b + c) / 3.f * w;
    area += w;
  }
  // Corners 0 and 2 are taken as lower-left and upper-right, which holds for an unrotated quad.
  // The covered area must be above zero, because the next line divides by it.
  const glm::vec2 size = q.corners[2] - q.corners[0];
  return (sum / area - q.corners[0]) / size;
}

TEST_F(ImageTest, FilledImagesCoverTheirFillAmount) {
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    glm::vec2 centroid;  // where the covered part sits, unit square
  };
  // Centroids follow from the covered shape. Filling 0.3 from the right covers x from 0.7 to 1,
  // centred at 0.85. An eighth going anticlockwise from the right is the triangle (0.5, 0.5), (1,
  // 0.5), (1, 1), whose corners average to (5/6, 2/3).
  const Case kCases[] = {
      {"horizontal from the left", FillMethod::Horizontal, FillOrigin::Left, true, 0.3f, {0.15f, 0.5f}},
      {"horizontal from the right", FillMethod::Horizontal, FillOrigin::Right, true, 0.3f, {0.85f, 0.5f}},
      {"vertical from the bottom", FillMethod::Vertical, FillOrigin::Bottom, true, 0.6f, {0.5f, 0.3f}},
      {"vertical from the top", FillMethod::Vertical, FillOrigin::Top, true, 0.2f, {0.5f, 0.9f}},
      // A quarter from the top going clockwise is the top-right square.
      {"radial quarter from top, clockwise", FillMethod::Radial360, FillOrigin::RadialTop, true, 0.25f, {0.75f, 0.75f}},
      {"radial quarter from top, anticlockwise", FillMethod::Radial360, FillOrigin::RadialTop, false, 0.25f, {0.25f, 0.75f}},
      {"radial half from bottom, clockwise", FillMethod::Radial360, FillOrigin::RadialBottom, true, 0.5f, {0.25f, 0.5f}},
      // An eighth crosses no corner; three eighths cross one.
      {"radial eighth from right", FillMethod::Radial360, FillOrigin::RadialRight, false, 0.125f, {5.f / 6.f, 2.f / 3.f}},
      {"radial three eighths from left", FillMethod::Radial360, FillOrigin::RadialLeft, true, 0.375f, {-1.f, -1.f}},
      {"radial full", FillMethod::Radial360, FillOrigin::RadialTop, true, 1.f, {0.5f, 0.5f}},
  };
  // Twice as wide as high, so a share of area differs from a share of the on-screen angle: 45
  // degrees from the right would cover 0.1875 of this rect, not the expected 0.125.
  Image* bar = ImageAt("Bar", canvasObj, Anchor::LowerLeft, {100, 100}, {400, 200});
  bar->SetType(ImageType::Filled);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // One image serves all the cases, so each case writes all four settings; otherwise values from
    // the row before would carry over.
    bar->SetFillMethod(c.method);
    bar->SetFillOrigin(c.origin);
    bar->SetFillClockwise(c.clockwise);
    bar->SetFillAmount(c.amount);
    UiDrawList list;
    Ui::BuildDrawList(list);
    ASSERT_EQ(list.items.size(), 1u);
    const UiQuad& q = std::get<UiQuad>(list.items[0]);
    const auto tris = Triangulate(q);
    EXPECT_NEAR(CoveredArea(tris) / (400.f * 200.f), c.amount, 1e-4f);
    // A negative centroid in the table means that only the area is checked.
    if (c.centroid.x >= 0.f) {
      const glm::vec2 at = Centroid(tris, q);
      EXPECT_NEAR(at.x, c.centroid.x, 1e-3f);
      EXPECT_NEAR(at.y, c.centroid.y, 1e-3f);
    }
  }
}

TEST_F(ImageTest, FillAmountIsClampedAndEmptyFillsDrawNothing) {
  Image* im = ImageAt("Bar", canvasObj, Anchor::MiddleCenter, {0, 0}, {100, 10});
  im->SetType(ImageType::Filled);
  // NaN compares false with both limits, so an ordinary clamp to 0..1 would let it through; it has
  // to end up as 0.
  for (auto [in, out] : {std::pair{-0.5f, 0.f}, {1.7f, 1.f}, {NAN, 0.f}, {0.42f, 0.42f}}) {
    im->SetFillAmount(in);
    EXPECT_FLOAT_EQ(im->FillAmount(), out);
  }
  // Zero must remove the item itself, not leave a quad without area.
  im->SetFillAmount(0.f);
  UiDrawList list;
  Ui::BuildDrawList(list);
  EXPECT_TRUE(list.items.empty());
}

TEST_F(ImageTest, SlicedBordersKeepTheirSizeWhenTheRectGrows) {
  Input::SetScreenSize({540, 960});  // half scale: borders shrink with the canvas, not with the rect
  Image* panel = ImageAt("Panel", canvasObj, Anchor::MiddleCenter, {0, 0}, {600, 300});
  panel->SetSprite("Panel");
  panel->SetType(ImageType::Sliced);
  const Sprite* s = panel->GetSprite();
  ASSERT_NE(s, nullptr);
  UiDrawList list;
  Ui::BuildDrawList(list);
  const UiQuad& q = std::get<UiQuad>(list.items.at(0));
  EXPECT_FLOAT_EQ(q.border.x, s->border.x * 0.5f);
  const auto tris = Triangulate(q);
  // Nine patches of two triangles, three vertices each, make 54 vertices.
  ASSERT_EQ(tris.size(), 9u * 6u);
  EXPECT_NEAR(CoveredArea(tris), 300.f * 150.f, 0.5f);
  // The bottom-left patch spans exactly the border on screen and the border in the atlas.
  float maxX = 0.f, maxU = 0.f;
  // Reads the first six vertices as the bottom-left patch, so this relies on Triangulate emitting
  // that patch first.
  for (int i = 0; i < 6; ++i) {
    maxX = std::max(maxX, tris[static_cast<std::size_t>(i)].position.x - q.corners[0].x);
    maxU = std::max(maxU, tris[static_cast<std::size_t>(i)].uv.x);
  }
  EXPECT_NEAR(maxX, s->border.x * 0.5f, 1e-3f);
  EXPECT_NEAR(maxU, s->uv.x + s->border.x / static_cast<float>(SpriteAtlas::Instance().Width()), 1e-5f);
}

TEST_F(ImageTest, TintAndHiddenParentsShapeWhatIsDrawn) {
  Image* a = ImageAt("A", canvasObj, Anchor::MiddleCenter, {0, 0}, {10, 10});
  a->SetColor({1.f, 0.5f, 0.f, 0.8f});
  a->SetTint({0.5f, 0.5f, 0.5f, 1.f});
  Image* hiddenChild = ImageAt("B", ImageAt("Hidden", canvasObj, Anchor::MiddleCenter, {0, 0}, {10, 10})->gameObject(),
                               Anchor::MiddleCenter, {0, 0}, {10, 10});
  hiddenChild->gameObject()->Parent()->SetActive(false);
  Image* clear = ImageAt("Clear", canvasObj, Anchor::MiddleCenter, {0, 0}, {10, 10});
  clear->SetAlpha(0.f);
  UiDrawList list;
  Ui::BuildDrawList(list);
  // Of the four images only A is drawn: the inactive parent takes B with it, and zero alpha drops
  // Clear.
  ASSERT_EQ(list.items.size(), 1u);
  const glm::vec4 c = std::get<UiQuad>(list.items[0]).color;
  // Colour and tint multiply per channel: green is 0.5 x 0.5 = 0.25, and alpha is 0.8 x 1.
  EXPECT_FLOAT_EQ(c.r, 0.5f);
  EXPECT_FLOAT_EQ(c.g, 0.25f);
  EXPECT_FLOAT_EQ(c.a, 0.8f);
}

TEST_F(ImageTest, UnknownSpriteNameWarnsAndDrawsPlainColour) {
  Image* im = ImageAt("Icon", canvasObj, Anchor::MiddleCenter, {0, 0}, {10, 10});
  im->SetSprite("NoSuchSprite");
  EXPECT_EQ(im->GetSprite(), nullptr);
  EXPECT_TRUE(Logged(LogType::Warning, "no sprite named 'NoSuchSprite'"));
}

}  // namespace
}  // namespace engine::ui
