#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/ui/sprite_atlas.h"
#include "tests/support/engine_fixture.h"

namespace engine::ui {
namespace {

using SpriteAtlasTest = testing_support::EngineTest;

TEST_F(SpriteAtlasTest, NamedSpritesPackIntoOneTextureWithoutOverlap) {
  SpriteAtlas& atlas = SpriteAtlas::Instance();
  atlas.AddShape("TestRushIconOn", SpriteShape::Bolt, {1.f, 0.5f, 0.f, 1.f});
  const Sprite* bolt = atlas.Find("TestRushIconOn");
  ASSERT_NE(bolt, nullptr);
  EXPECT_EQ(atlas.Find("NoSuchSprite"), nullptr);

  std::vector<const Sprite*> all;
  for (const char* n : {"White", "Panel", "Pill", "Coin", "Gem", "Key", "Lock", "Star", "StarOff", "Arrow", "HandPointer", "TestRushIconOn"}) {
    const Sprite* s = atlas.Find(n);
    ASSERT_NE(s, nullptr) << n;
    all.push_back(s);
  }
  const int w = atlas.Width(), h = atlas.Height();
  ASSERT_EQ(atlas.Pixels().size(), static_cast<std::size_t>(w * h * 4));
  for (std::size_t i = 0; i < all.size(); ++i) {
    const glm::ivec4 a = all[i]->pixels;
    SCOPED_TRACE(all[i]->name);
    EXPECT_GE(a.x, 0);
    EXPECT_GE(a.y, 0);
    EXPECT_LE(a.x + a.z, w);
    EXPECT_LE(a.y + a.w, h);
    EXPECT_FLOAT_EQ(all[i]->uv.z - all[i]->uv.x, static_cast<float>(a.z) / static_cast<float>(w));
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const glm::ivec4 b = all[j]->pixels;
      const bool apart = a.x + a.z <= b.x || b.x + b.z <= a.x || a.y + a.w <= b.y || b.y + b.w <= a.y;
      EXPECT_TRUE(apart) << "overlaps " << all[j]->name;
    }
  }
  // Painted, in its own colour: the bolt's centre is opaque orange, its corner clear.
  const auto px = [&](int x, int y) { return &atlas.Pixels()[static_cast<std::size_t>((y * w + x) * 4)]; };
  const std::uint8_t* centre = px(bolt->pixels.x + bolt->pixels.z / 2, bolt->pixels.y + bolt->pixels.w / 2);
  EXPECT_EQ(centre[0], 255);
  EXPECT_NEAR(centre[1], 128, 1);
  EXPECT_EQ(centre[3], 255);
  EXPECT_EQ(px(bolt->pixels.x, bolt->pixels.y)[3], 0);

  // Flipped for top-row-first textures, the uv still lands on the same texel.
  const std::vector<std::uint8_t> flipped = atlas.PixelsTopRowFirst();
  const glm::vec4 uv = bolt->UvTopRowFirst();
  const int fx = static_cast<int>(uv.x * static_cast<float>(w)) + bolt->pixels.z / 2;
  const int fy = static_cast<int>(std::lround(uv.y * static_cast<float>(h))) + bolt->pixels.w / 2;
  const std::uint8_t* same = &flipped[static_cast<std::size_t>((fy * w + fx) * 4)];
  const std::uint8_t* mirror = px(bolt->pixels.x + bolt->pixels.z / 2, bolt->pixels.y + bolt->pixels.w - 1 - bolt->pixels.w / 2);
  EXPECT_EQ(std::vector<int>(same, same + 4), std::vector<int>(mirror, mirror + 4));
}

TEST_F(SpriteAtlasTest, AddingSpritesRepaintsAndKeepsOldPointers) {
  SpriteAtlas& atlas = SpriteAtlas::Instance();
  const Sprite* coin = atlas.Find("Coin");
  ASSERT_NE(coin, nullptr);
  const unsigned before = atlas.Version();
  atlas.Add("TestBig", 300, 300, {0, 0, 0, 0}, [](SpritePainter& p) { p.Fill({0, 1, 0, 1}); });
  EXPECT_EQ(atlas.Find("Coin"), coin);
  EXPECT_GT(atlas.Version(), before);
  EXPECT_EQ(atlas.Find("TestBig")->pixels.z, 300);

  atlas.Add("", 10, 10, {}, [](SpritePainter&) {});
  atlas.Add("TestHuge", 5000, 10, {}, [](SpritePainter&) {});
  EXPECT_EQ(atlas.Find("TestHuge"), nullptr);
  EXPECT_TRUE(Logged(LogType::Error, "SpriteAtlas: sprite 'TestHuge'"));
}

// Interface builders add a few sprites and look one up, many times over a scene build: look-ups
// paint nothing, a sprite is painted once (in steps or all at once), a second build's identical
// registrations paint nothing again, and the atlas grown piece by piece matches one built in one go.
TEST_F(SpriteAtlasTest, EachSpriteIsPaintedOnceAndAGrownAtlasMatchesAFreshOne) {
  const auto paintRing = [](glm::vec4 c) { return [c](SpritePainter& p) { p.Ring({20, 15}, 10, 4, c); }; };
  const auto addIcons = [&](SpriteAtlas& atlas, bool lookUpEachTime) {
    for (int i = 0; i < 8; ++i) {
      atlas.Add("TestIcon" + std::to_string(i), 40 + 13 * i, 30, {}, paintRing({0.1f * static_cast<float>(i), 0.5f, 1.f, 1.f}));
      if (lookUpEachTime) {
        EXPECT_NE(atlas.Find("TestIcon" + std::to_string(i)), nullptr);
      }
    }
  };
  SpriteAtlas grown;
  grown.AddStandardSprites();
  ASSERT_NE(grown.Find("Coin"), nullptr);
  addIcons(grown, true);
  EXPECT_EQ(grown.PaintCount(), 0u);
  EXPECT_EQ(grown.PendingPaints(), grown.SpriteCount());
  // Stepped: three at a time until none is left, then the image needs no painter.
  std::size_t steps = 0;
  while (!grown.PaintPending(3)) ++steps;
  EXPECT_EQ(steps, (grown.SpriteCount() - 1) / 3);
  EXPECT_EQ(grown.PendingPaints(), 0u);
  (void)grown.Pixels();
  EXPECT_EQ(grown.PaintCount(), grown.SpriteCount());

  // What a second scene build registers again: the same shape and colours, a sprite kept once.
  const unsigned version = grown.Version();
  grown.AddShape("Coin", SpriteShape::Coin, {1.f, 0.78f, 0.15f, 1.f});
  grown.AddOnce("TestIcon5", 10, 10, {}, paintRing({1.f, 1.f, 1.f, 1.f}));
  EXPECT_EQ(grown.Version(), version);
  EXPECT_EQ(grown.Find("TestIcon5")->pixels.z, 40 + 13 * 5);
  // A replaced sprite is painted again, and only it; so is a shape given new colours.
  grown.Add("TestIcon3", 40 + 13 * 3, 30, {}, paintRing({1.f, 0.f, 0.f, 1.f}));
  grown.AddShape("Gem", SpriteShape::Gem, {1.f, 0.f, 0.f, 1.f});
  EXPECT_GT(grown.Version(), version);
  (void)grown.Pixels();
  EXPECT_EQ(grown.PaintCount(), grown.SpriteCount() + 2);

  SpriteAtlas fresh;
  fresh.AddStandardSprites();
  addIcons(fresh, false);
  fresh.Add("TestIcon3", 40 + 13 * 3, 30, {}, paintRing({1.f, 0.f, 0.f, 1.f}));
  fresh.AddShape("Gem", SpriteShape::Gem, {1.f, 0.f, 0.f, 1.f});
  ASSERT_EQ(fresh.Width(), grown.Width());
  ASSERT_EQ(fresh.Height(), grown.Height());
  EXPECT_TRUE(fresh.Pixels() == grown.Pixels());
  for (int i = 0; i < 8; ++i) {
    const std::string name = "TestIcon" + std::to_string(i);
    SCOPED_TRACE(name);
    EXPECT_EQ(fresh.Find(name)->pixels, grown.Find(name)->pixels);
  }
  EXPECT_EQ(fresh.PaintCount(), fresh.SpriteCount());
}

// While a loading screen paints in slices, the pixels show only what is painted and asking for
// them paints nothing; ending the deferral shows every sprite.
TEST_F(SpriteAtlasTest, DeferredPaintingShowsOnlyWhatIsPainted) {
  SpriteAtlas atlas;
  atlas.AddStandardSprites();
  atlas.DeferPainting(true);
  atlas.PaintNow("White");
  const auto alphaAt = [&](const char* name) {
    const Sprite* s = atlas.Find(name);
    const int x = s->pixels.x + s->pixels.z / 2, y = s->pixels.y + s->pixels.w / 2;
    return atlas.Pixels()[static_cast<std::size_t>((y * atlas.Width() + x) * 4 + 3)];
  };
  EXPECT_EQ(alphaAt("White"), 255);
  EXPECT_EQ(alphaAt("Coin"), 0);
  EXPECT_EQ(atlas.PaintCount(), 1u);
  ASSERT_FALSE(atlas.PaintPending(2));
  const unsigned version = atlas.Version();
  atlas.DeferPainting(false);
  EXPECT_GT(atlas.Version(), version) << "the renderer uploads again";
  EXPECT_EQ(alphaAt("Coin"), 255);
  EXPECT_EQ(atlas.PaintCount(), atlas.SpriteCount());
}

// Round shapes and lines skip what their distance shows wholly outside or inside: every pixel
// must still get the coverage a look at it would give, thin and thick, on and off pixel centres.
TEST_F(SpriteAtlasTest, RoundShapesCoverEachPixelAsALookAtItWould) {
  const auto cover = [](float d) { return std::clamp(0.5f - d, 0.f, 1.f); };
  const glm::vec2 c{31.3f, 30.8f};
  struct Case {
    const char* name;
    std::function<void(SpritePainter&)> paint;
    std::function<float(glm::vec2)> distance;
  };
  const glm::vec2 a{5.2f, 9.7f}, b{57.9f, 41.1f};
  const auto segment = [](glm::vec2 p, glm::vec2 s0, glm::vec2 s1) {
    const glm::vec2 pa = p - s0, ba = s1 - s0;
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.f, 1.f);
    return glm::length(pa - ba * h);
  };
  const std::vector<Case> kCases = {
      {"circle", [&](SpritePainter& p) { p.Circle(c, 27.6f, {1, 1, 1, 1}); }, [&](glm::vec2 p) { return glm::length(p - c) - 27.6f; }},
      {"thin ring", [&](SpritePainter& p) { p.Ring(c, 20.f, 0.7f, {1, 1, 1, 1}); },
       [&](glm::vec2 p) { return std::abs(glm::length(p - c) - 20.f) - 0.7f * 0.5f; }},
      {"thick line", [&](SpritePainter& p) { p.Line(a, b, 9.f, {1, 1, 1, 1}); }, [&](glm::vec2 p) { return segment(p, a, b) - 4.5f; }},
      {"rounded box", [&](SpritePainter& p) { p.RoundedRect({3.5f, 6.f}, {60.f, 50.2f}, 12.f, {1, 1, 1, 1}); },
       [&](glm::vec2 p) {
         const glm::vec2 centre = (glm::vec2(3.5f, 6.f) + glm::vec2(60.f, 50.2f)) * 0.5f, half = (glm::vec2(60.f, 50.2f) - glm::vec2(3.5f, 6.f)) * 0.5f;
         const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(12.f);
         return glm::length(glm::max(q, glm::vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - 12.f;
       }},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    SpritePainter p(64, 64);
    k.paint(p);
    int mismatches = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (p.At(x, y).a != cover(k.distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}))) ++mismatches;
    EXPECT_EQ(mismatches, 0);
  }
}

// Polygon coverage takes one sample where no edge passes near a pixel: it must match sixteen
// samples everywhere, on convex and concave outlines, slivers and shapes smaller than a pixel.
TEST_F(SpriteAtlasTest, PolygonCoverageMatchesSixteenSamplesEverywhere) {
  const auto inside = [](const std::vector<glm::vec2>& poly, glm::vec2 p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      const glm::vec2 a = poly[i], b = poly[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  };
  std::vector<glm::vec2> star;
  for (int i = 0; i < 10; ++i) {
    const float a = 1.5707963f + static_cast<float>(i) * 0.6283185f, r = i % 2 ? 13.f : 30.f;
    star.push_back(glm::vec2(32.3f, 31.7f) + r * glm::vec2(std::cos(a), std::sin(a)));
  }
  const std::vector<std::vector<glm::vec2>> kCases = {
      star,
      {{4.f, 10.f}, {40.f, 10.f}, {40.f, 2.f}, {60.f, 32.f}, {40.f, 62.f}, {40.f, 54.f}, {4.f, 54.f}},  // arrow, on pixel edges
      {{2.2f, 3.1f}, {61.7f, 5.4f}, {3.3f, 6.2f}},                                                     // sliver
      {{30.1f, 30.2f}, {30.6f, 30.3f}, {30.4f, 30.9f}},                                                // under a pixel
      {{10.f, 10.f}, {50.f, 10.f}, {50.f, 50.f}, {30.f, 20.f}, {10.f, 50.f}},                          // notch
  };
  const glm::vec4 color{0.2f, 0.6f, 1.f, 1.f};
  for (std::size_t c = 0; c < kCases.size(); ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    SpritePainter p(64, 64);
    p.Polygon(kCases[c], color);
    int mismatches = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        int in = 0;
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 4; ++i)
            in += inside(kCases[c], {static_cast<float>(x) + 0.5f + (static_cast<float>(i) - 1.5f) * 0.25f,
                                     static_cast<float>(y) + 0.5f + (static_cast<float>(j) - 1.5f) * 0.25f});
        if (p.At(x, y).a != static_cast<float>(in) / 16.f) ++mismatches;
      }
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
}  // namespace engine::ui
