#include <gtest/gtest.h>

#include <cmath>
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

// Interface builders add a few sprites and look one up, many times over a scene build: a sprite
// must be painted once, and the atlas grown piece by piece must match one built in one go.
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
  EXPECT_EQ(grown.PaintCount(), grown.SpriteCount());
  addIcons(grown, true);
  EXPECT_EQ(grown.PaintCount(), grown.SpriteCount());
  // A replaced sprite is painted again, and only it.
  grown.Add("TestIcon3", 40 + 13 * 3, 30, {}, paintRing({1.f, 0.f, 0.f, 1.f}));
  (void)grown.Pixels();
  EXPECT_EQ(grown.PaintCount(), grown.SpriteCount() + 1);

  SpriteAtlas fresh;
  fresh.AddStandardSprites();
  addIcons(fresh, false);
  fresh.Add("TestIcon3", 40 + 13 * 3, 30, {}, paintRing({1.f, 0.f, 0.f, 1.f}));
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

}  // namespace
}  // namespace engine::ui
